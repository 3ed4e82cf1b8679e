// Time of the two period reports on the big demo company (5,000 employees),
// from "Generar Reporte" to the saved workbook, with the windows' default
// options:
//  - concept movements: the net amount alone over the closed periods of the
//    default period type, ordered by department; then three concepts;
//  - incidences: the working period, and then all closed periods ("Histórico").
//
//   bench_period_reports [folder]    (a demo already generated there is reused)

#include "BigDemo.h"
#include "Globals.h"
#include "UiTestHooks.h"
#include "XlHandOver.h"
#include "frmRep_201.h"
#include "frmRep_202.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {
QString saved;

void timeRun(const char *what, const std::function<void()> &press)
{
    saved.clear();
    QElapsedTimer clock;
    clock.start();
    const std::clock_t cpu = std::clock();
    press();
    const double seconds = clock.elapsed() / 1000.0;
    // CPU time too: on a busy machine the wall clock also measures the others.
    const double cpuSeconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    std::printf("%-44s %.3f s (CPU %.3f s), %s\n", what, seconds, cpuSeconds,
                saved.isEmpty() ? "no workbook"
                                : qPrintable(QStringLiteral("workbook %1 bytes").arg(QFileInfo(saved).size())));
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    gAppPath = tmp.path();
    OpenBigDemo(folder);

    UiTestHooks::enable();
    XlHandOver::setProgramFolder(tmp.path());
    XlHandOver::setOpener([](const QString &path, XlWorkbook &) { saved = path; });

    {
        frmRep_201 w;
        ActivateWindow(w);
        w.cmdUpdateConcep_Click();   // the first concept offered: the net amount
        timeRun("frmRep_201 net, closed periods, by dept", [&] { w.cmdDoReport_Click(); });
        w.optPDO[0]->setChecked(true);
        w.cboConcepto->setCurrentIndex(1);
        w.cmdUpdateConcep_Click();
        w.optPDO[1]->setChecked(true);
        w.cmdUpdateConcep_Click();
        timeRun("frmRep_201 three concepts, closed periods", [&] { w.cmdDoReport_Click(); });
    }
    {
        frmRep_202 w;
        ActivateWindow(w);
        timeRun("frmRep_202 working period, by dept", [&] { w.cmdDoReport_Click(); });
        w.optVigHis[1]->setChecked(true);
        timeRun("frmRep_202 closed periods of the exercise", [&] { w.cmdDoReport_Click(); });
    }
    return 0;
}
