#include "frmRep_308.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "SelectionFrames.h"
#include "TypedComboPair.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// The year of the four characters after the first "TRF" (their leading digits), 0 without digits.
int TrfYear(const QString &upper)
{
    const int at = upper.indexOf(QStringLiteral("TRF"));
    if (at < 0)
        return -1;
    const QString four = upper.mid(at + 3, 4);
    int digits = 0;
    while (digits < four.size() && four[digits].isDigit())
        ++digits;
    return digits == 0 ? 0 : four.left(digits).toInt();
}

} // namespace

QString frmRep_308::ReportTitle() { return QStringLiteral(" Recálculo Impuesto Año 2008 y Posteriores "); }

frmRep_308::frmRep_308(QWidget *parent)
    : MonthRecalcWindow({QStringLiteral("308"), ReportTitle(), {QStringLiteral("ISR"), QStringLiteral("SubEmp")}, 0}, parent),
      fraRep_308(fraRep), cmdExitRep_308(cmdExitRep)
{
}

void frmRep_308::firstExercise(int &exercise, int &before)
{
    exercise = std::max(GetCurrentEjercicio(), 2008);
    before = exercise - 2008;
}

void frmRep_308::FillTablasCalc()
{
    FillTableLists(QStringLiteral("(descripcion like '%F____LocalISRMe%') Or (descripcion like '%F____LocalSubEmpMe%')"),
                   [](const QString &upper) { return upper.contains(QStringLiteral("ISR")) ? 0 : 1; });
}

void frmRep_308::SelectDefaultTablasCalc(int exercise)
{
    const QString year = QStringLiteral("%1").arg(exercise, 4, 10, QLatin1Char('0'));
    for (QComboBox *c : cboTablaCalc) {
        const int n = c->count();
        if (n == 0)
            continue;
        int choice = -1;
        for (int i = 0; i < n && choice < 0; ++i)
            if (c->itemText(i).toUpper().indexOf(year) >= 1)
                choice = i;
        for (int i = n - 1; i >= 0 && choice < 0; --i) {
            const int y = TrfYear(c->itemText(i).toUpper());
            if (y >= 0 && y <= exercise)
                choice = i;
        }
        c->setCurrentIndex(choice < 0 ? 0 : choice);
    }
}

