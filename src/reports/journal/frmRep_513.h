#pragma once

// "Póliza DAVRIK": one period's payroll as a journal entry for a client firm's
// import, department amounts prorated by the user table "PRORRATEOPOLIZA",
// contra-account lines per concept kind and account problems marked in orange.

#include "Currency.h"
#include "JournalWindow.h"

class frmRep_513 : public JournalWindow, public PeriodInfoBlock
{
    Q_OBJECT
public:
    explicit frmRep_513(QWidget *parent = nullptr);
    static QString ReportTitle();   // " Póliza DAVRIK "

    // The proration table's number when it is built as the run needs it, else 0;
    // shows the state of the table and of each of its columns.
    int CheckProrationTable();
    int TabProrraNum() const { return m_tabProrraNum; }

    QGroupBox *fraTabProrra;
    ControlArray<QLabel> lblTitTabProrra{QStringLiteral("lblTitTabProrra")};
    ControlArray<QLabel> imgTabProrraOK{QStringLiteral("imgTabProrraOK")};
    ControlArray<QLabel> imgTabProrraErr{QStringLiteral("imgTabProrraErr")};

protected:
    void runReport(ReportRun &run) override;
    void beforePeriodTypes() override;
    bool runAllowed() const override { return m_tabProrraNum > 0; }

private:
    struct Run;
    qint64 BuildTempTables(ReportRun &run, Run &st);
    void WriteSheetHeader(const Run &st);
    // A concept's line names its kind and number (it weighs in the concept's balance);
    // a contra line names none (its concepts' shares were counted as they were met).
    void WriteJournalLine(Run &st, const QString &err, const QString &account, const QString &segment, Currency amount,
                          bool credit, const QString &conceptText, const QString &info, const QString &kind = QString(),
                          qint64 number = 0);

    int m_tabProrraNum = 0;
};

// A department's share: amount x percent / 100 at four decimals, then rounded
// half to even to cents; each share rounded by itself.
Currency ProratedAmount(Currency amount, Currency percent);
