// Time of the time-clock cards on the big demo company (5,000 employees): the
// weekly type's cards of the period before the working one, from "Generar
// Reporte" to the saved .docx. Then the floor: the same SQL run alone with
// every row read, and the saved document written again by the .docx writer.
//
//   bench_rep504_cards [folder [copy.docx]]    (a demo already generated there is reused; the
//                                               saved document is copied when named)

#include "BigDemo.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "UiTestHooks.h"
#include "frmRep_504.h"
#include "core/word/WordGlobals.h"
#include "platform/word/DocxPackage.h"
#include "platform/word/HandOver.h"

#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Wall and CPU seconds of one span; the CPU figure moves much less when other
// work shares the machine.
struct Span
{
    double wall = 1e9, cpu = 1e9;
    void keepBest(double w, double c)
    {
        wall = std::min(wall, w);
        cpu = std::min(cpu, c);
    }
};

double cpuNow() { return double(std::clock()) / CLOCKS_PER_SEC; }

void timeSql(int typeId, int &rows, Span &span)
{
    QElapsedTimer clock;
    clock.start();
    const double cpu = cpuNow();
    gCnn.Execute(QStringLiteral("SELECT idempleado,iddepartamento,idpuesto,codigoempleado,nombrelargo,estadoempleado,"
                                "fechaalta,fechabaja,fechareingreso INTO #Temp_EmpsRango FROM dbo.nom10001 WHERE "
                                "codigoempleado>='' And codigoempleado<='zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz' And idtipoperiodo=")
                 + QString::number(typeId));
    gCnn.Execute(QStringLiteral("SELECT E.*,D.numerodepartamento as NumDepto,D.descripcion as DscDepto INTO #Temp_EmpsDepto"
                                " FROM #Temp_EmpsRango as E LEFT OUTER JOIN dbo.nom10003 as D ON E.iddepartamento=D.iddepartamento"));
    gCnn.Execute(QStringLiteral("SELECT E.*,P.numeropuesto as NumPuesto,P.descripcion as DscPuesto INTO #Temp_Emps"
                                " FROM #Temp_EmpsDepto as E LEFT OUTER JOIN dbo.nom10006 as P ON E.idpuesto=P.idpuesto"));
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY codigoempleado"));
    rows = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++rows)
        for (int i = 0; i < rs.FieldCount(); ++i)
            (void)rs.Fields(i).Value();
    for (const char *t : {"EmpsRango", "EmpsDepto", "Emps"})
        gCnn.Execute(QStringLiteral("DROP TABLE #Temp_") + QLatin1String(t));
    span.keepBest(clock.elapsed() / 1000.0, cpuNow() - cpu);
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

    QString saved;
    word::setDocumentOpener([&saved](const QString &path) { saved = path; });
    gRepMode = QStringLiteral("0");
    frmRep_504 w;
    ActivateWindow(w);
    w.cboTipPer->setCurrentIndex(w.cboTipPer->findText(QStringLiteral("Semanal")));
    Span report, sql, write;
    int rows = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        double cpu = cpuNow();
        w.cmdDoReport_Click();
        report.keepBest(clock.elapsed() / 1000.0, cpuNow() - cpu);
        timeSql(w.cascade()->periodTypeId(), rows, sql);
        word::Application app2;
        std::shared_ptr<word::Document> doc = app2.Documents().Open(saved);
        clock.restart();
        cpu = cpuNow();
        doc->SaveAs(QDir(tmp.path()).filePath(QStringLiteral("floor.docx")));
        write.keepBest(clock.elapsed() / 1000.0, cpuNow() - cpu);
    }
    const int pages = [&] {
        word::Application a;
        int n = 1;
        for (const word::Paragraph &p : a.Documents().Open(saved)->paragraphs())
            n += int(p.text().count(QLatin1Char('\f')));
        return n;
    }();
    qsizetype xmlBytes = 0;
    {
        QFile file(saved);
        file.open(QIODevice::ReadOnly);
        for (const auto &[name, bytes] : word::unzipEntries(file.readAll(), saved))
            if (name == QLatin1String("word/document.xml"))
                xmlBytes = bytes.size();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("cards of %d employees, %d pages; main part %.1f MB, %.1f KB a card; peak memory %.0f MB\n", rows, pages,
                xmlBytes / 1048576.0, xmlBytes / 1024.0 / std::max(1, rows), double(usage.ru_maxrss) / 1024);
    if (argc > 2) {
        const QString copy = QString::fromLocal8Bit(argv[2]);
        QFile::remove(copy);
        QFile::copy(saved, copy);
    }
    std::printf("wall: report %.3f s   floor %.3f s (SQL %.3f + write %.3f)   ratio %.2f\n", report.wall,
                sql.wall + write.wall, sql.wall, write.wall, report.wall / (sql.wall + write.wall));
    std::printf("CPU:  report %.3f s   floor %.3f s (SQL %.3f + write %.3f)   ratio %.2f\n", report.cpu,
                sql.cpu + write.cpu, sql.cpu, write.cpu, report.cpu / (sql.cpu + write.cpu));
    std::printf("best of 5 runs each\n");
    return 0;
}
