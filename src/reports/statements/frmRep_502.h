#pragma once

// "Fondo de Ahorro": per employee, the savings-fund contributions, the loan
// against the fund, its payments and interest and the fund returned, over
// period ranges of one exercise, with balance and subtotal formulas.

#include "Form.h"
#include "SpanWindow.h"

class PeriodSpanRanges;
class QGroupBox;
class QPushButton;
class ReportRun;

class frmRep_502 : public Form, public MonthWindowBlocks
{
    Q_OBJECT
public:
    explicit frmRep_502(QWidget *parent = nullptr);

    // The nine concepts in their sheet order: kind and number ("D067").
    static QStringList ConceptCodes();

    void cmdDoReport_Click();
    void cboMonth_Click();
    QString LookupPeriodTypeName(qint64 typeId) const;
    PeriodSpanRanges *spans() const { return m_spans; }

    QGroupBox *fraRep_502;
    QPushButton *cmdExitRep_502;

protected:
    void firstActivate() override;

private:
    struct Run;
    void runReport(ReportRun &run);
    void WriteSheetHeader(int order, const QString &ranges);
    void WriteSubtotalRow(Run &st, const QString &label, int first, int last, const QList<int> &rows, bool total);

    PeriodSpanRanges *m_spans = nullptr;
};
