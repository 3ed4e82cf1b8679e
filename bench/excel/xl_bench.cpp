// Writes 200,000 rows x 10 columns (text, numbers, a date, a SUM per row, column formats and a
// bold row every 50) once through the workbook model and once straight through libxlsxwriter,
// and reports the time and peak memory of each. Each mode runs in its own process so that the
// peak memory is its own. Two more runs write the model's sheet with one formula text that ends in
// a blank (marked as the rows are written), and with a header that ends in one (which has the
// saved sheet part rewritten): what keeping those blanks costs (XlKeptBlanks.h).
#include "XlModel.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

constexpr int kRows = 200000;

double amount(int r, int c) { return double((r * 37 + c * 101) % 100000) / 100.0; }

long peakKb()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// CPU time of this process: less swayed than wall time by other work on the machine.
long long cpuMs()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000LL + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000;
}

enum class Blank { None, FormulaText, Header };

void runModel(const QString &path, int rows, Blank blank = Blank::None)
{
    XlApplication app;
    XlWorksheet *ws = app.addWorkbook()->worksheet(1);
    ws->columns("B:H").setNumberFormat("#,##0.00");
    ws->columns("I:I").setNumberFormat("yyyy/mm/dd");
    ws->columns("J:J").setNumberFormat("#,##0.00");
    ws->columns("A:A").setColumnWidth(24);
    const QDate base(2024, 1, 1);
    for (int r = 1; r <= rows; ++r) {
        ws->cells(r, 1).setValue(QStringLiteral("Empleado %1").arg(r));
        for (int c = 2; c <= 8; ++c) ws->cells(r, c).setValue(amount(r, c));
        ws->cells(r, 9).setValue(base.addDays(r % 365));
        ws->cells(r, 10).setFormulaR1C1(QStringLiteral("=SUM(RC[-8]:RC[-2])"));
        if (r % 50 == 0) ws->range(QStringLiteral("A%1:J%1").arg(r)).font().setBold(true);
    }
    if (blank == Blank::FormulaText) ws->cells(rows, 11).setFormula(QStringLiteral("=\"fin \""));
    if (blank == Blank::Header) ws->pageSetup().centerHeader = QStringLiteral("Nómina ");
    app.activeWorkbook()->saveAs(path);
}

void runRaw(const QString &path, int rows)
{
    // the same output mode the model's writer picks for a sheet without merges over rows
    lxw_workbook_options opts{};
    opts.constant_memory = LXW_TRUE;
    opts.use_zip64 = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &opts);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Hoja1");
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy/mm/dd");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *boldMoney = workbook_add_format(wb);
    format_set_bold(boldMoney);
    format_set_num_format(boldMoney, "#,##0.00");
    lxw_format *boldDate = workbook_add_format(wb);
    format_set_bold(boldDate);
    format_set_num_format(boldDate, "yyyy/mm/dd");
    worksheet_set_column(ws, 0, 0, 24, nullptr);
    worksheet_set_column(ws, 1, 7, LXW_DEF_COL_WIDTH, money);
    worksheet_set_column(ws, 8, 8, LXW_DEF_COL_WIDTH, date);
    worksheet_set_column(ws, 9, 9, LXW_DEF_COL_WIDTH, money);
    const QDate base(2024, 1, 1), epoch(1899, 12, 30);
    char formula[64];
    for (int r = 1; r <= rows; ++r) {
        const bool b = r % 50 == 0;
        const lxw_row_t row = lxw_row_t(r - 1);
        worksheet_write_string(ws, row, 0, QStringLiteral("Empleado %1").arg(r).toUtf8().constData(), b ? bold : nullptr);
        double sum = 0;
        for (int c = 2; c <= 8; ++c) {
            worksheet_write_number(ws, row, lxw_col_t(c - 1), amount(r, c), b ? boldMoney : money);
            sum += amount(r, c);
        }
        worksheet_write_number(ws, row, 8, double(epoch.daysTo(base.addDays(r % 365))), b ? boldDate : date);
        std::snprintf(formula, sizeof formula, "=SUM(B%d:H%d)", r, r);
        worksheet_write_formula_num(ws, row, 9, formula, b ? boldMoney : money, sum);
    }
    workbook_close(wb);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const int rows = args.size() > 2 ? args[2].toInt() : kRows;
    if (args.size() > 1 && (args[1] == QLatin1String("model") || args[1] == QLatin1String("raw") || args[1] == QLatin1String("blank")
                            || args[1] == QLatin1String("header"))) {
        QTemporaryDir dir;
        const long long cpu0 = cpuMs();
        if (args[1] == QLatin1String("model")) runModel(dir.filePath("model.xlsx"), rows);
        else if (args[1] == QLatin1String("blank")) runModel(dir.filePath("blank.xlsx"), rows, Blank::FormulaText);
        else if (args[1] == QLatin1String("header")) runModel(dir.filePath("header.xlsx"), rows, Blank::Header);
        else runRaw(dir.filePath("raw.xlsx"), rows);
        std::printf("%lld %ld\n", cpuMs() - cpu0, peakKb());
        return 0;
    }
    // Best time and highest peak of three runs of a mode, the modes taken in turns.
    struct Best {
        const char *mode;
        long long ms = -1;
        long kb = 0;
    };
    Best runs[] = {{"raw"}, {"model"}, {"blank"}, {"header"}};
    for (int i = 0; i < 3; ++i)
        for (Best &b : runs) {
            QProcess p;
            p.start(qapp.applicationFilePath(), {QString::fromLatin1(b.mode), QString::number(rows)});
            p.waitForFinished(-1);
            const QStringList parts = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '));
            const long long ms = parts.value(0).toLongLong();
            if (b.ms < 0 || ms < b.ms) b.ms = ms;
            b.kb = std::max(b.kb, parts.value(1).trimmed().toLong());
        }
    const auto [rawMs, rawKb] = std::pair(runs[0].ms, runs[0].kb);
    const auto [modelMs, modelKb] = std::pair(runs[1].ms, runs[1].kb);
    const auto [blankMs, blankKb] = std::pair(runs[2].ms, runs[2].kb);
    const auto [headerMs, headerKb] = std::pair(runs[3].ms, runs[3].kb);
    std::printf("rows %d x 10 columns\n", rows);
    std::printf("libxlsxwriter directly: %lld ms CPU, peak %ld MB\n", rawMs, rawKb / 1024);
    std::printf("workbook model:         %lld ms CPU, peak %ld MB\n", modelMs, modelKb / 1024);
    std::printf("model / raw time: %.2f (goal < 1.2); model memory goal < 100 MB\n",
                rawMs > 0 ? double(modelMs) / double(rawMs) : 0.0);
    std::printf("model, a formula text ending in a blank: %lld ms CPU, peak %ld MB (%.2f of the model's)\n", blankMs,
                blankKb / 1024, modelMs > 0 ? double(blankMs) / double(modelMs) : 0.0);
    std::printf("model, a header ending in a blank:       %lld ms CPU, peak %ld MB (%.2f of the model's)\n", headerMs,
                headerKb / 1024, modelMs > 0 ? double(headerMs) / double(modelMs) : 0.0);
    return 0;
}
