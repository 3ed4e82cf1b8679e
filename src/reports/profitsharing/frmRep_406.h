#pragma once

// "Base PTU": the profit-sharing base of an exercise, the typed PTU total
// distributed over its employees half by days and half by capped base, as
// formulas that stay adjustable in the sheet.

#include "ControlBlocks.h"
#include "Currency.h"
#include "Form.h"

#include <QStringList>

class CodeRangeEditor;
class ReportRun;

class frmRep_406 : public Form, public RunBlock, public CodeRangeBlock
{
    Q_OBJECT
public:
    explicit frmRep_406(QWidget *parent = nullptr);

    static QString ReportTitle();   // " Base PTU "
    // The characters of text found in ".0123456789", in their order.
    static QString AmountCharsOnly(const QString &text);
    // The total as the run reads it: the leading number of its digits and points.
    static Currency ReadAmount(const QString &text);

    void cmdDoReport_Click();
    void cboYear_Click();
    void cboCiaPTU_Click(int index);
    void EnableReportButton();
    // The note after a sheet whose day and amount shares cannot be worked out.
    static QString ZeroShareText();

    int baseYear() const { return m_baseYear; }
    int includeOption() const;

    QGroupBox *fraRep_406;
    QLabel *lblEjer;
    QComboBox *cboYear;
    QLabel *lblTotPTU;
    QLineEdit *txtTotPTU;
    QLabel *lblInclEmps;
    QGroupBox *fraInclEmps;
    ControlArray<QRadioButton> optInclEmps{QStringLiteral("optInclEmps")};
    QLabel *lblCiasPTU;
    ControlArray<QLabel> lblYearCiaPTU{QStringLiteral("lblYearCiaPTU")};
    ControlArray<QComboBox> cboCiaPTU{QStringLiteral("cboCiaPTU")};
    ControlArray<QLabel> lblNameCiaPTU{QStringLiteral("lblNameCiaPTU")};
    QPushButton *cmdExitRep_406;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Run;
    void FillPTUCompanies();
    void runReport(ReportRun &run);
    void WriteSheetHeader(const Run &st);
    void WriteTotals(int &row, int firstRow, int lastRow);
    // The worker whose base plus 20 % caps a confidential worker's base.
    struct CapReference
    {
        bool found = false;
        bool unionised = false;   // else the highest-paid permanent worker
        QString code, name;
        Currency base;
    };
    static CapReference FindCapReference(int year);
    // Row 3: the reference's code, name, kind and base (F3, under the cap J3).
    void WriteCapReference(const CapReference &reference);
    // True when the shares had to be guarded: no days or no base.
    bool WriteShareFormulas(int totalsRow, int firstRow, int lastRow, const QString &m3, const QString &n3);

    CodeRangeEditor *m_codeRange = nullptr;
    int m_baseYear = 9999;   // BaseYear: the first choice always counts as a change
    QStringList m_companyNames;   // PTUCompanyNames, by list index
};
