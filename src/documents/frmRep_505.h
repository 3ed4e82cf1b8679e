#pragma once

// Voucher receipts: one receipt per movement of the voucher concept in an
// extraordinary period, for the employees of the listed ordinary period types,
// typed into Word two copies to a line.

#include "DocumentWindow.h"
#include "Form.h"

#include <QDate>
#include <QList>

class CodeRangeEditor;
class PeriodCascade;
class PeriodRangeList;
class ReportRun;

class frmRep_505 : public Form, public RunBlock, public RangeListBlock, public OrderBlock, public DocumentRangeBlock
{
    Q_OBJECT
public:
    explicit frmRep_505(QWidget *parent = nullptr);

    static QString ReportTitle();        // " Recibo de Vales "
    static QString DefaultsFileName();   // "Defs_505.Key"

    // One receipt as it is typed: the lines in order, each with the empty
    // paragraphs before it, and the stretches made bold italic after it.
    struct ReceiptLine
    {
        QString text;
        qint16 blankLines = 0;
        QList<QPair<int, int>> emphasis;   // (characters skipped, length)
    };
    static QList<ReceiptLine> ReceiptLines(const QString &rangeText, const QString &employeeText,
                                           const QString &code, const QString &amountText,
                                           const QString &conceptText);
    // "5_01/03/2025 al 6_14/03/2025".
    static QString RangeText(int first, const QDate &start, int last, const QDate &end);

    PeriodCascade *extCascade() const { return m_extCascade; }
    PeriodCascade *cascade() const { return m_cascade; }

    void cmdDoReport_Click();
    void cboPerExt_Click();
    void cboConcepto_Click();
    void EnableReportButton();
    void LoadDefaults();
    bool SaveDefaults();

    QGroupBox *fraRep_505;
    QLabel *lblTipPerExt;
    QComboBox *cboTipPerExt;
    QLabel *lblEjerPerTrabajoExt;
    QGroupBox *fraHisVig;
    ControlArray<QRadioButton> optVigHis{QStringLiteral("optVigHis")};
    QLabel *lblEjer;
    QComboBox *cboYear;
    QLabel *lblPerExt;
    QComboBox *cboPerExt;
    QLabel *lblRangoPerExt;
    QLabel *lblInfoPerExt;
    QLabel *lblTipPer;
    QComboBox *cboTipPer;
    ControlArray<QLabel> lblPer{QStringLiteral("lblPer")};
    ControlArray<QComboBox> cboPer{QStringLiteral("cboPer")};
    ControlArray<QLabel> lblRangoPer{QStringLiteral("lblRangoPer")};
    QLabel *lblConcepto;
    QComboBox *cboConcepto;
    QPushButton *cmdExitRep_505;

protected:
    void firstActivate() override;

private:
    void runReport(ReportRun &run);

    PeriodCascade *m_extCascade = nullptr;
    PeriodCascade *m_cascade = nullptr;
    PeriodRangeList *m_ranges = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
    qint32 nConceptNum = 0;
    bool bDefsChanged = false;
    bool m_loadingConcepts = false;
};
