#pragma once

// "Póliza SAP ORVAN": one period's payroll as one journal entry per employee on
// the sheet a client's SAP system imports; each employee's contra accounts are
// netted into contra lines, so every employee block balances.

#include "Catalogs.h"
#include "Currency.h"
#include "JournalWindow.h"

class frmRep_515 : public JournalWindow, public PeriodInfoBlock
{
    Q_OBJECT
public:
    explicit frmRep_515(QWidget *parent = nullptr);
    static QString ReportTitle();      // " Póliza SAP ORVAN "
    static QString CatalogueFileName(); // "Defs_515_Ctas.Key"

    void cmdUpdCta_Click();
    void cmdDelCta_Click();
    void cmdExit_Click();
    bool catalogueChanged() const { return m_ctasChanged; }

    QLabel *lblDepto;
    QComboBox *cboDepto;
    QGroupBox *fraCtas;
    QLabel *lblCtaCod, *lblCtaDsc;
    QLineEdit *txtCtaCod, *txtCtaDsc;
    QListWidget *lstCtas;
    QPushButton *cmdUpdCta, *cmdDelCta;

protected:
    void runReport(ReportRun &run) override;
    void beforePeriodTypes() override;
    void afterFirstActivation();

private:
    struct Run;
    qint64 BuildTempTables(ReportRun &run, Run &st);
    void WriteSheetHeader(const QString &info);
    void WriteJournalLine(Run &st);
    QString GetEmployeeUUIDs(qint64 employeeId) const;
    void LoadAccounts();
    void SaveAccounts();
    void EnableUpdCta();
    void EnableDelCta();

    TextGrid m_departments;
    QStringList m_docKinds;
    bool m_ctasChanged = false;
};

// A catalogue line: the code before the first blank, the description after it.
// A line without a blank is all code.
void SplitCatalogueLine(const QString &line, QString &code, QString &description);
// The message refusing a catalogue that lists one code (as the run looks it up: cut to its
// width, without regard to case or accents) with two descriptions; empty when there is none.
QString DuplicatedAccountsText(const QStringList &entries);
