#pragma once

// "Elimina PDO en Cero" / "Agregar Perceps": deletes the zero-valued movements
// of closed periods, or adds a perception (or the '042'/'041' mixed pair) to the
// employees with a net-pay movement in a closed period who lack it. A review
// lists what the action would touch; the action follows only on the user's word.

#include "Catalogs.h"
#include "ControlBlocks.h"
#include "Form.h"
#include "MovementCleanup.h"

#include <memory>

class CodeRangeEditor;
class PeriodCascade;
class QPlainTextEdit;
class TypedComboPair;

class frmRep_511 : public Form, public PeriodPairBlock, public CodeRangeBlock, public DepartmentRangeBlock
{
    Q_OBJECT
public:
    explicit frmRep_511(QWidget *parent = nullptr);
    ~frmRep_511() override;

    void cmdDoProcess_Click(int index);
    void cmdExitRep_511_Click();
    void chkMixtos_Click();
    void optPDO_Click(int index);
    void EnableReviewButton();
    void ClearReviewInfo();
    // The choices the review and the actions work with.
    movclean::Choice choice() const;
    static QString DefaultsFileName();   // "Defs_511.Key"

    QGroupBox *fraRep_511;
    ControlArray<QPushButton> cmdDoProcess{QStringLiteral("cmdDoProcess")};
    QPushButton *cmdExitRep_511;
    AnimationControl *anmDoProcess;
    QLabel *lblDoingProcess;
    QLabel *lblMsg;
    QGroupBox *fraPDO;
    ControlArray<QRadioButton> optPDO{QStringLiteral("optPDO")};
    QComboBox *cboConcepto;
    QLabel *lbl042, *lbl041;
    QLineEdit *txt042, *txt041;
    QCheckBox *chkMixtos;
    QLabel *lblPctgeMixtos;
    QLineEdit *txtPctgeMixtos;
    QPlainTextEdit *txtInfoRegs;
    QGroupBox *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillConceptCombo(int kindIndex);
    // The '042' and '041' perceptions; the message refusing a key that several carry, else empty.
    QString FillSATPairConcepts();
    void LoadDefaults();
    void SaveDefaults();
    void showIdle();
    void dropReviewTables();
    // The log window with the failure's text (WriteFailureText), the window idle again.
    void failed(const QString &text);

    bool m_agregar = false;
    bool m_mixtos = false;
    bool m_defsChanged = false;
    TextGrid m_deptos;
    QString m_satPair[2];
    qint32 m_satPairId[2] = {0, 0};
    std::unique_ptr<TempTableGuard> m_temps;
    PeriodCascade *m_cascade = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
    TypedComboPair *m_deptCheck = nullptr;
};
