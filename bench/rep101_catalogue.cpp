// Time of the employee catalogue on the big demo company (5,000 employees):
// order "Depto -- Código" with the sensitive columns and the leave and
// re-entry history, from "Generar Reporte" to the saved workbook.
//
//   bench_rep101_catalogue [folder]    (a demo already generated there is reused)
// Run under /usr/bin/time -v for the peak memory.

#include "BigDemo.h"
#include "Globals.h"
#include "UiTestHooks.h"
#include "XlHandOver.h"
#include "frmRep_101.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    gAppPath = folder;
    OpenBigDemo(folder);
    QElapsedTimer clock;

    // Nothing may wait for a user; the saved workbook is not opened.
    UiTestHooks::enable();
    QString saved;
    XlHandOver::setProgramFolder(tmp.path());
    XlHandOver::setOpener([&saved](const QString &path, XlWorkbook &) { saved = path; });

    frmRep_101 w;
    ActivateWindow(w);
    w.optOrden[1]->setChecked(true);
    w.chkInfoSen->setChecked(true);
    w.chkBajasReingresos->setChecked(true);

    clock.start();
    w.cmdDoReport_Click();
    const double seconds = clock.elapsed() / 1000.0;
    if (saved.isEmpty()) {
        std::fprintf(stderr, "no workbook was produced\n");
        return 1;
    }
    std::printf("report run: %.2f s, workbook %lld bytes\n", seconds, QFileInfo(saved).size());
    return 0;
}
