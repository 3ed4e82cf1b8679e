#pragma once

// The concept choice of the windows that report chosen concepts over a period range
// (movements of N concepts, account statements): the kind options fill the concept
// combo, "Agregar" lists the chosen concept with its sign and kind (SignedConcepts.h).

#include "Controls.h"
#include "Globals.h"
#include "SignedConcepts.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStringList>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// The kind options, the sign and concept combos, "Agregar", "Quitar" and the list of
// signed concepts, under their usual control names.
struct ConceptChoiceBlock
{
    QGroupBox *fraPDO = nullptr;
    ControlArray<QRadioButton> optPDO{QStringLiteral("optPDO")};
    QLabel *lblSigno = nullptr;
    QComboBox *cboSigno = nullptr;
    QComboBox *cboConcepto = nullptr;
    QPushButton *cmdUpdateConcep = nullptr;
    QPushButton *cmdDelConcep = nullptr;
    QListWidget *lstConceps = nullptr;
};

// The captions of the kind options: "Percepción", "Deducción", "Obligación".
inline QStringList ConceptKindCaptions()
{
    return {QStringLiteral("Percepción"), QStringLiteral("Deducción"), QStringLiteral("Obligación")};
}

// The kind letter of the ticked kind option (optPDO): 'P', 'D' or 'O'.
inline QChar ChosenConceptKind(const ControlArray<QRadioButton> &optPDO)
{
    return optPDO[0]->isChecked() ? QLatin1Char('P') : optPDO[1]->isChecked() ? QLatin1Char('D') : QLatin1Char('O');
}

// The concepts `statement` reads (id, number, description) into the combo, the first one
// chosen; the window's own statement, as each window words it.
inline void FillConceptCombo(QComboBox *cboConcepto, const QString &statement)
{
    HourglassScope busy;
    const QSignalBlocker blocker(cboConcepto);
    cboConcepto->clear();
    sql::Recordset rs = gCnn.OpenRecordset(statement);
    for (; !rs.Eof(); rs.MoveNext())
        cboConcepto->addItem(ConceptComboText(rs.Fields(1).toInt(), rs.Fields(2).text()),
                             QVariant(qint64(rs.Fields(0).toInt())));
    rs.Close();
    cboConcepto->setCurrentIndex(cboConcepto->count() > 0 ? 0 : -1);
}

// "Agregar": the combo's concept, of the ticked kind and with the chosen sign, into the
// list. False when the kind has no concept to add.
inline bool AddChosenConcept(const ConceptChoiceBlock &c)
{
    if (c.cboConcepto->currentIndex() < 0)
        return false;
    const QChar sign = c.cboSigno->currentText().isEmpty() ? QLatin1Char('+') : c.cboSigno->currentText().at(0);
    AddSignedConcept(c.lstConceps, sign, ChosenConceptKind(c.optPDO), c.cboConcepto->currentData().toLongLong(),
                     c.cboConcepto->currentText());
    return true;
}
