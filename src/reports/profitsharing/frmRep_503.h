#pragma once

// "Plan de Pensiones": per employee, two perceptions or obligations and one
// deduction over a period range, the first and the deduction split by the
// company's non-deductible factor for exempt income, as a three-column list.

#include "ControlBlocks.h"
#include "Currency.h"
#include "Form.h"

#include <array>

class PeriodCascade;
class ReportRun;

class frmRep_503 : public Form, public RunBlock, public PeriodPairBlock
{
    Q_OBJECT
public:
    explicit frmRep_503(QWidget *parent = nullptr);

    static QString ReportTitle();        // " Plan de Pensiones "
    static QString DefaultsFileName();   // "Defs_503.Key"

    // The five amounts of one employee (movement codes 1, 2, 3, 5 and 6) from the
    // totals of the first concept, the second and the deduction, with the
    // effective factor f (a percentage): codes 5 and 6 take (100 - f) % of the
    // first concept and of the deduction, codes 1 and 3 the rest.
    static std::array<Currency, 5> SplitAmounts(Currency first, Currency second, Currency deduction, Currency factor);
    // The factor applied: the company's (100 when it has none), or its complement.
    static Currency EffectiveFactor(Currency companyFactor, bool complement);
    // A sheet name without the characters a sheet name cannot hold, at most 31 long.
    static QString SafeSheetName(const QString &name);

    void cmdDoReport_Click();
    void optVigHis_Click(int index);
    void optPO_Click();
    void EnableReportButton();
    bool SaveDefaults();

    PeriodCascade *cascade() const { return m_cascade; }
    Currency factor() const { return m_factor; }

    QGroupBox *fraRep_503;
    QGroupBox *fraPerDed;
    ControlArray<QRadioButton> optPO{QStringLiteral("optPO")};
    ControlArray<QLabel> lblPPDOO{QStringLiteral("lblPPDOO")};
    ControlArray<QComboBox> cboPPDOO{QStringLiteral("cboPPDOO")};
    QLabel *lblFacNoDedExe;
    QGroupBox *fraFacNoDedExe;
    ControlArray<QRadioButton> optFacNoDedExe{QStringLiteral("optFacNoDedExe")};
    QPushButton *cmdExitRep_503;

protected:
    void firstActivate() override;

private:
    void LoadDefaults();
    void runReport(ReportRun &run);

    PeriodCascade *m_cascade = nullptr;
    Currency m_factor;
    bool m_defaultsChanged = false;
    bool m_loading = false;
};
