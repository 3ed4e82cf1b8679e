#include "XlWriter.h"

#include "XlDrawingAnchors.h"
#include "XlKeptBlanks.h"
#include "XlModel.h"
#include "XlPackage.h"
#include "WorkPulse.h"

#include "LibraryStreams.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <xlsxwriter.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// This file reaches into libxlsxwriter's worksheet (its rows' temporary file, taken over by
// LibraryStreams, and its used range, set again after the columns): members 1.1.4 and later have.
// Where they lie in the struct is fixed when this file is built, so the library loaded at run time
// must be the one built against (libraryMismatch); a temporary kept in memory is refused as the
// sheet's file is taken over.
static_assert(LXW_VERSION_ID >= 114, "XlWriter.cpp needs libxlsxwriter 1.1.4 or later");

namespace {

lxw_color_t lxwColor(long bgr)
{
    const unsigned r = unsigned(bgr & 0xFF), g = unsigned((bgr >> 8) & 0xFF), b = unsigned((bgr >> 16) & 0xFF);
    const lxw_color_t c = (r << 16) | (g << 8) | b;
    return c == 0 ? lxw_color_t(LXW_COLOR_BLACK) : c;
}

uint8_t lxwBorder(const XlBorderLine &l)
{
    const bool heavy = l.weight == Xl::Medium || l.weight == Xl::Thick;
    switch (l.lineStyle) {
    case Xl::Continuous:
        if (l.weight == Xl::Hairline) return LXW_BORDER_HAIR;
        if (l.weight == Xl::Medium) return LXW_BORDER_MEDIUM;
        if (l.weight == Xl::Thick) return LXW_BORDER_THICK;
        return LXW_BORDER_THIN;
    case Xl::Double: return LXW_BORDER_DOUBLE;
    case Xl::Dash: return heavy ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case Xl::Dot: return LXW_BORDER_DOTTED;
    case Xl::DashDot: return heavy ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case Xl::DashDotDot: return heavy ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    case Xl::SlantDashDot: return LXW_BORDER_SLANT_DASH_DOT;
    default: return LXW_BORDER_NONE;
    }
}

uint8_t lxwPattern(int p)
{
    switch (p) {
    case Xl::Solid: return LXW_PATTERN_SOLID;
    case Xl::Gray50: return LXW_PATTERN_MEDIUM_GRAY;
    case Xl::Gray75: return LXW_PATTERN_DARK_GRAY;
    case Xl::Gray25: return LXW_PATTERN_LIGHT_GRAY;
    case -4128: return LXW_PATTERN_DARK_HORIZONTAL;
    case -4166: return LXW_PATTERN_DARK_VERTICAL;
    case -4121: return LXW_PATTERN_DARK_DOWN;
    case -4162: return LXW_PATTERN_DARK_UP;
    default:
        if (p >= 9 && p <= 18) return uint8_t(p);   // Excel's and the file's numbering agree here
        return LXW_PATTERN_NONE;
    }
}

// libxlsxwriter escapes control characters in cell texts, but not in comments, cached formula
// texts, rich-text runs or headers; there they would make the XML invalid (a file Excel must
// repair), so they are left out.
QString xmlSafe(const QString &t)
{
    const auto bad = [](QChar ch) {
        const char16_t u = ch.unicode();
        return (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF;
    };
    if (std::none_of(t.begin(), t.end(), bad)) return t;
    QString out;
    out.reserve(t.size());
    for (QChar ch : t) {
        const char16_t u = ch.unicode();
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') continue;
        if (u == 0xFFFE || u == 0xFFFF) continue;
        out += ch;
    }
    return out;
}

// Another release under the same soname may lay out the worksheet otherwise: writing through
// members it moved would corrupt the sheet, or the program.
std::optional<QString> libraryMismatch()
{
    if (lxw_version_id() == LXW_VERSION_ID) return std::nullopt;
    return QStringLiteral("la biblioteca de Excel instalada (libxlsxwriter %1) no es la versión con la que se compiló el "
                          "programa (%2)")
        .arg(QString::fromLatin1(lxw_version()), QStringLiteral(LXW_VERSION));
}

std::function<void()> &beforeCompressHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()> &beforeSyncHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()> &afterSheetRowsHook()
{
    static std::function<void()> hook;
    return hook;
}

// The workbook's last step, compressing its parts into the file, with everything that step
// reads: it may go on alone on its thread after the run has ended. Dropped unclosed (a sheet
// failed or was stopped, or the step was never reached), it frees the workbook as it is.
struct Closing
{
    lxw_workbook *wb = nullptr;
    files::LibraryStreams sheetFiles;
    std::shared_ptr<const files::HeldFile> target;   // the file the library writes, by its handle
    std::vector<std::unique_ptr<std::vector<lxw_row_t>>> pageBreaks;
    std::vector<QByteArray> pictures;
    std::function<void()> beforeCompress;
    lxw_error err = LXW_NO_ERROR;
    int closeErrno = 0;   // read on the thread that closed

    void close()
    {
        if (beforeCompress) {
            try {
                beforeCompress();
            } catch (...) {
            }
        }
        errno = 0;
        err = workbook_close(std::exchange(wb, nullptr));   // frees the workbook, whatever the outcome
        closeErrno = errno;
        sheetFiles.closeLeft();
    }
    ~Closing()
    {
        if (wb) lxw_workbook_free(wb);
        sheetFiles.closeLeft();
    }
};

class Writer
{
public:
    Writer(XlWorkbook &book, const QString &path, files::Naming naming) : m_book(book), m_path(path), m_naming(naming) {}

    // The name the workbook took.
    QString run()
    {
        if (const auto mismatch = libraryMismatch()) throw notSaved(*mismatch);
        const QFileInfo fi(m_path);
        if (!QDir().mkpath(fi.absolutePath()))
            throw XlException(QStringLiteral("No se pudo crear la carpeta \"%1\"").arg(fi.absolutePath()));
        lxw_workbook_options opts{};
        // Row-at-a-time output keeps memory flat: libxlsxwriter writes each row out and frees
        // it when the next starts. A merge that spans rows has the blanks of its lower rows
        // written when their row comes (writeMerge).
        opts.constant_memory = LXW_TRUE;
        opts.use_zip64 = LXW_TRUE;
        // The workbook is written under a temporary name and takes its own name only whole: a
        // full disk leaves no broken file. The library opens its output by name, so it is
        // given one that opens the file made here whatever another program puts under the
        // temporary name; the commit takes the final name only while the temporary one still
        // names this file.
        files::WholeFile out(fi.absoluteFilePath(), m_naming);
        if (!out.create()) throw notSaved(out.error());
        auto closing = std::make_shared<Closing>();
        closing->target = out.hold();
        if (!closing->target) throw notSaved(out.error());
        closing->wb = workbook_new_opt(closing->target->name().constData(), &opts);
        if (!closing->wb) throw XlException(QStringLiteral("No se pudo crear el archivo \"%1\"").arg(m_path));
        m_wb = closing->wb;
        m_sheetFiles = &closing->sheetFiles;
        // A failed or stopped workbook goes with `closing`, as it is: nothing of it is compressed.
        for (int i = 1; i <= m_book.worksheetsCount(); ++i) writeSheet(m_book.worksheet(i));
        m_wb = nullptr;
        m_sheetFiles = nullptr;
        // Compressing a big sheet takes seconds in one call of libxlsxwriter, which cannot be cut
        // short: the run's window keeps answering, and an abort answered meanwhile leaves the call
        // to end on its own thread, which then removes the file. It owns everything it reads.
        closing->pageBreaks = std::move(m_breakStore);
        closing->pictures = std::move(m_pictureBytes);
        closing->beforeCompress = beforeCompressHook();
        try {
            workpulse::runBeatingOrLeave([closing] { closing->close(); }, out.removal());
        } catch (...) {
            out.giveUp();
            throw;
        }
        if (closing->err != LXW_NO_ERROR) throw notSaved(files::writeFailureReason(fi.absolutePath(), closing->closeErrno));
        std::shared_ptr<const files::HeldFile> saved = closing->target;
        closing.reset();
        // The pictures are anchored, and the texts that would lose their end blanks marked, in a
        // copy of the package, written into a file made as the first one was; the first goes when
        // the save ends. Only the parts that change are compressed again.
        std::optional<files::WholeFile> placed;
        if (!m_pictureLayouts.empty() || !m_edgeBlankSheets.empty()) {
            placed.emplace(fi.absoluteFilePath(), m_naming);
            const std::shared_ptr<const files::HeldFile> into = placed->create() ? placed->hold() : nullptr;
            if (!into) throw notSaved(placed->error());
            std::atomic<bool> cancelled{false};
            workpulse::runBeating(
                [&] {
                    XlPackage pkg(*saved, *into, m_path);
                    xlPlacePictures(pkg, m_pictureLayouts);
                    xlKeepEdgeBlanks(pkg, m_edgeBlankSheets);
                    pkg.commit(&cancelled);
                },
                [&] { cancelled = true; });
            saved = into;
        }
        files::WholeFile &result = placed ? *placed : out;
        // The bytes reach the disk before the name points at them: on a slow or busy disk that
        // takes seconds, waited for beside the beats. An abort answered meanwhile leaves the wait
        // to end by itself, and the file, never named, is removed as the save is given up.
        workpulse::runBeatingOrLeave(
            [saved, before = beforeSyncHook()] {
                if (before) before();
                saved->sync();
            },
            [] {});
        if (!result.commit()) throw notSaved(result.error());
        return result.finalPath();
    }

private:
    XlException notSaved(const QString &reason) const
    {
        return XlException(QStringLiteral("No se pudo guardar \"%1\": %2.").arg(m_path, reason));
    }

    XlWorkbook &m_book;
    QString m_path;
    files::Naming m_naming;
    lxw_workbook *m_wb = nullptr;
    files::LibraryStreams *m_sheetFiles = nullptr;   // of the workbook being written
    // Formatted blanks of merged areas, by row, written when their row is written.
    std::map<int, std::vector<std::pair<int, lxw_format *>>> m_mergeBlanks;
    int m_sheetNumber = 0;   // of the sheet being written, as the package numbers its parts
    std::vector<XlSheetPictureLayout> m_pictureLayouts;
    // Sheets whose saved part is to be set right: a header or footer, or a formula's text where the
    // rows are not filtered, begins or ends with a blank (XlKeptBlanks.h).
    std::vector<int> m_edgeBlankSheets;
    std::vector<lxw_format *> m_formats;   // by style id; made when first used
    std::vector<bool> m_made;
    lxw_format *m_plain = nullptr;

    // libxlsxwriter copies every text it is given (cells, formulas, results, comments, names,
    // headers, formats), so a text need only live for the call.
    struct Utf8
    {
        explicit Utf8(QStringView s) : bytes(s.toUtf8()) {}
        operator const char *() const { return bytes.constData(); }
        operator char *() const { return const_cast<char *>(bytes.constData()); }
        QByteArray bytes;
    };

    // Cell texts in UTF-8 through buffers kept from cell to cell: most texts are plain ASCII,
    // copied byte for byte in one pass that also finds what xmlSafe would leave out; any
    // other text goes through Qt's conversion.
    std::string m_bytes[2];
    const char *bytes(QStringView s, bool dropControls, int slot = 0)
    {
        std::string &out = m_bytes[slot];
        out.resize(size_t(s.size()));
        char *p = out.data();
        const char16_t *u = s.utf16();
        qsizetype i = 0;
#ifdef __SSE2__
        // eight characters at a time while all are printable ASCII
        const __m128i high = _mm_set1_epi16(short(0xFF80)), last = _mm_set1_epi16(0x1F);
        for (; i + 8 <= s.size(); i += 8) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + i));
            const __m128i bad = _mm_or_si128(_mm_and_si128(x, high), _mm_cmpeq_epi16(_mm_subs_epu16(x, last), _mm_setzero_si128()));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(bad, _mm_setzero_si128())) != 0xFFFF) break;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(p + i), _mm_packus_epi16(x, x));
        }
#endif
        for (; i < s.size(); ++i) {
            const char16_t c = u[i];
            if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) {
                const QByteArray b = dropControls ? xmlSafe(s.toString()).toUtf8() : s.toUtf8();
                out.assign(b.constData(), size_t(b.size()));
                return out.c_str();
            }
            p[i] = char(c);
        }
        return out.c_str();
    }

    void check(lxw_error e, const QString &what)
    {
        if (e != LXW_NO_ERROR)
            throw XlException(QStringLiteral("No se pudo escribir %1: %2").arg(what, QString::fromUtf8(lxw_strerror(e))));
    }

    void fontInto(lxw_format *f, const XlStyle &s)
    {
        if (s.fontName != QLatin1String("Calibri")) format_set_font_name(f, Utf8(s.fontName));
        if (s.fontSize != 11) format_set_font_size(f, s.fontSize);
        if (s.bold) format_set_bold(f);
        if (s.italic) format_set_italic(f);
        if (s.strike) format_set_font_strikeout(f);
        if (s.underline == Xl::UnderlineSingle) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        else if (s.underline == Xl::UnderlineDouble) format_set_underline(f, LXW_UNDERLINE_DOUBLE);
        if (!s.fontColorAuto) format_set_font_color(f, lxwColor(s.fontColor));
    }

    lxw_format *plainFormat()
    {
        if (!m_plain) m_plain = workbook_add_format(m_wb);
        return m_plain;
    }

    static bool columnStyled(const XlWorksheet *sheet, int c)
    {
        const auto it = sheet->columnData().find(c);
        return it != sheet->columnData().end() && it->second.hasStyle;
    }

    lxw_format *format(uint32_t id)
    {
        if (id == 0) return nullptr;
        if (id >= m_made.size()) {
            m_made.resize(m_book.styles().size());
            m_formats.resize(m_book.styles().size());
        }
        if (m_made[id]) return m_formats[id];
        const XlStyle &s = m_book.styles().at(id);
        lxw_format *f = workbook_add_format(m_wb);
        fontInto(f, s);
        if (s.numberFormat != QLatin1String("General")) format_set_num_format(f, Utf8(s.numberFormat));
        switch (s.hAlign) {
        case Xl::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
        case Xl::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
        case Xl::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
        case Xl::Fill: format_set_align(f, LXW_ALIGN_FILL); break;
        case Xl::Justify: format_set_align(f, LXW_ALIGN_JUSTIFY); break;
        case Xl::CenterAcrossSelection: format_set_align(f, LXW_ALIGN_CENTER_ACROSS); break;
        case -4117: format_set_align(f, LXW_ALIGN_DISTRIBUTED); break;
        default: break;
        }
        switch (s.vAlign) {
        case Xl::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
        case Xl::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
        case Xl::Justify: format_set_align(f, LXW_ALIGN_VERTICAL_JUSTIFY); break;
        case -4117: format_set_align(f, LXW_ALIGN_VERTICAL_DISTRIBUTED); break;
        default: break;
        }
        if (s.wrap) format_set_text_wrap(f);
        if (s.shrink) format_set_shrink(f);
        if (s.indent > 0) format_set_indent(f, uint8_t(s.indent));
        if (s.orientation != 0) format_set_rotation(f, int16_t(s.orientation));
        if (s.pattern != Xl::None) {
            format_set_pattern(f, lxwPattern(s.pattern));
            format_set_bg_color(f, lxwColor(s.fillColor));
            if (!s.patternColorAuto) format_set_fg_color(f, lxwColor(s.patternColor));
        }
        auto border = [&](const XlBorderLine &l, void (*setStyle)(lxw_format *, uint8_t), void (*setColor)(lxw_format *, lxw_color_t)) {
            const uint8_t b = lxwBorder(l);
            if (b == LXW_BORDER_NONE) return;
            setStyle(f, b);
            if (!l.colorAuto) setColor(f, lxwColor(l.color));
        };
        border(s.left, format_set_left, format_set_left_color);
        border(s.right, format_set_right, format_set_right_color);
        border(s.top, format_set_top, format_set_top_color);
        border(s.bottom, format_set_bottom, format_set_bottom_color);
        if (!s.locked) format_set_unlocked(f);
        if (s.formulaHidden) format_set_hidden(f);
        m_formats[id] = f;
        m_made[id] = true;
        return f;
    }

    static bool parseRows(const QString &t, int &first, int &last)
    {
        return xlParseRowSpan(QStringView(t).trimmed(), first, last) && first >= 1 && last >= first;
    }

    void writeColumns(lxw_worksheet *ws, XlWorksheet *sheet)
    {
        const auto &cols = sheet->columnData();
        auto emit = [&](int c1, int c2, const XlColumnData &cd) {
            lxw_row_col_options o{};
            o.hidden = cd.hidden;
            const uint32_t style = cd.hasStyle ? cd.style : (sheet->hasSheetStyle() ? sheet->sheetStyle() : 0);
            check(worksheet_set_column_opt(ws, lxw_col_t(c1 - 1), lxw_col_t(c2 - 1), cd.width >= 0 ? cd.width : LXW_DEF_COL_WIDTH,
                                           format(style), &o),
                  QStringLiteral("columnas"));
        };
        int next = 1;
        for (const auto &[c, cd] : cols) {
            if (sheet->hasSheetStyle() && c > next) emit(next, c - 1, XlColumnData());
            if (cd.width >= 0 || cd.hidden || cd.hasStyle || sheet->hasSheetStyle()) emit(c, c, cd);
            next = c + 1;
        }
        if (sheet->hasSheetStyle() && next <= Xl::MaxCols) emit(next, Xl::MaxCols, XlColumnData());
    }

    void writeComment(lxw_worksheet *ws, int r, int c, const XlComment &com)
    {
        lxw_comment_options o{};
        o.visible = com.visible ? LXW_COMMENT_DISPLAY_VISIBLE : LXW_COMMENT_DISPLAY_HIDDEN;
        const Utf8 author(com.author);
        if (!com.author.isEmpty()) o.author = author;
        if (com.autoSize) {
            const QStringList lines = com.text.split(QLatin1Char('\n'));
            int longest = 0;
            for (const QString &l : lines) longest = std::max<int>(longest, int(l.size()));
            o.width = uint16_t(std::clamp(longest * 7 + 12, 40, 600));
            o.height = uint16_t(std::clamp(int(lines.size()) * 15 + 8, 20, 800));
        }
        check(worksheet_write_comment_opt(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), Utf8(xmlSafe(com.text)), &o), QStringLiteral("un comentario"));
    }

    void writeRich(lxw_worksheet *ws, int r, int c, const XlCell &cell)
    {
        const QString text = cell.text();
        const XlStyle &base = m_book.styles().at(cell.style);
        // each character's font, then fragments of equal fonts
        std::vector<int> owner(size_t(text.size()), -1);
        const std::vector<XlFontRun> &runs = cell.extra()->runs;
        for (size_t i = 0; i < runs.size(); ++i) {
            const XlFontRun &run = runs[i];
            for (int k = run.start - 1; k < run.start - 1 + run.length && k < text.size(); ++k)
                if (k >= 0) owner[size_t(k)] = owner[size_t(k)] < 0 ? int(i) : int(i) + 1000 * (owner[size_t(k)] + 1);
        }
        auto fontAt = [&](int k) {
            XlStyle s = base;
            for (const XlFontRun &run : runs) {
                if (k < run.start - 1 || k >= run.start - 1 + run.length) continue;
                if (run.bold) s.bold = *run.bold;
                if (run.italic) s.italic = *run.italic;
                if (run.size) s.fontSize = *run.size;
                if (run.underline) s.underline = *run.underline;
                if (run.color) { s.fontColor = *run.color; s.fontColorAuto = false; }
                if (run.name) s.fontName = *run.name;
            }
            return s;
        };
        std::vector<lxw_rich_string_tuple> tuples;
        std::vector<lxw_rich_string_tuple *> ptrs;
        std::vector<QByteArray> parts;   // the texts the tuples point at
        parts.reserve(size_t(text.size()) + 1);
        tuples.reserve(size_t(text.size()) + 1);
        int start = 0;
        while (start < text.size()) {
            int end = start + 1;
            while (end < text.size() && owner[size_t(end)] == owner[size_t(start)]) ++end;
            const XlStyle s = fontAt(start);
            lxw_format *f = workbook_add_format(m_wb);
            fontInto(f, s);
            parts.push_back(xmlSafe(text.mid(start, end - start)).toUtf8());
            tuples.push_back({f, parts.back().data()});
            start = end;
        }
        for (auto &t : tuples) ptrs.push_back(&t);
        ptrs.push_back(nullptr);
        if (tuples.size() < 2) {
            check(worksheet_write_string(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), Utf8(text), format(cell.style)), QStringLiteral("un texto"));
            return;
        }
        check(worksheet_write_rich_string(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), ptrs.data(), format(cell.style)),
              QStringLiteral("un texto con formato"));
    }

    void writeCell(lxw_worksheet *ws, XlWorksheet *sheet, int r, int c, const XlCell &cell)
    {
        const lxw_row_t row = lxw_row_t(r - 1);
        const lxw_col_t col = lxw_col_t(c - 1);
        lxw_format *f = format(cell.style);
        // A cell of the default style keeps it under a styled column or sheet: written
        // without a format, libxlsxwriter would give it the column's.
        if (!f && (sheet->hasSheetStyle() || columnStyled(sheet, c))) f = plainFormat();
        const auto check = [&](lxw_error e, const QString &) { if (e != LXW_NO_ERROR) this->check(e, xlCellAddress(r, c)); };
        const QString where;
        if (const XlFormula *formula = cell.formula()) {
            // a reference to a sheet the book does not have would make Excel repair the file
            std::unique_ptr<XlFormula> fixed;
            for (const QString &name : formula->referencedSheets()) {
                if (m_book.findWorksheet(name)) continue;
                if (!fixed) fixed = formula->clone();
                fixed->dropSheet(name);
            }
            const char *text = bytes((fixed ? fixed.get() : formula)->toA1(), true);
            XlValue v;
            bool known = true;
            try {
                v = sheet->computedValue(r, c);
            } catch (const XlException &) {
                known = false;
            }
            if (!known) check(worksheet_write_formula(ws, row, col, text, f), where);
            else if (v.isNumber()) check(worksheet_write_formula_num(ws, row, col, text, f, v.number()), where);
            else if (v.isBool()) check(worksheet_write_formula_num(ws, row, col, text, f, v.boolean() ? 1 : 0), where);
            else if (v.isText()) {
                const char *result = bytes(v.text(), true, 1);
                check(worksheet_write_formula_str(ws, row, col, text, f, result), where);
                if (!files::LibraryStreams::filtersWrites() && xlHasEdgeBlanks(result)) edgeBlanks();
            }
            else check(worksheet_write_formula(ws, row, col, text, f), where);
        } else {
            switch (cell.valueType()) {
            case XlValue::Type::Number:
            case XlValue::Type::Date:
                check(worksheet_write_number(ws, row, col, cell.number(), f), where);
                break;
            case XlValue::Type::Bool:
                check(worksheet_write_boolean(ws, row, col, cell.number() != 0, f), where);
                break;
            case XlValue::Type::Text:
                if (cell.textView().isEmpty()) { if (f) check(worksheet_write_blank(ws, row, col, f), where); }
                else if (cell.extra() && !cell.extra()->runs.empty()) writeRich(ws, r, c, cell);
                else check(worksheet_write_string(ws, row, col, bytes(cell.textView(), false), f), where);
                break;
            case XlValue::Type::Error: {
                const QString error = cell.value().toString();
                check(worksheet_write_formula_str(ws, row, col, Utf8(QLatin1Char('=') + error), f, Utf8(error)), where);
                break;
            }
            case XlValue::Type::Empty:
                if (f) check(worksheet_write_blank(ws, row, col, f), where);
                break;
            }
        }
        if (cell.extra() && cell.extra()->comment) writeComment(ws, r, c, *cell.extra()->comment);
    }

    // True when writeCell puts something in the package for the cell: a value, a formula,
    // or a blank that carries a format.
    static bool cellWritten(const XlWorksheet *sheet, int c, const XlCell &cell)
    {
        if (!cell.used) return false;
        if (cell.formula()) return true;
        switch (cell.valueType()) {
        case XlValue::Type::Text:
            if (!cell.textView().isEmpty()) return true;
            break;
        case XlValue::Type::Empty:
            break;
        default:
            return true;
        }
        return cell.style != 0 || sheet->hasSheetStyle() || columnStyled(sheet, c);
    }

    // A merged area: every cell of it carries the format of its first cell, unless the
    // sheet writes that cell itself. libxlsxwriter would write each cell of the area as a
    // formatted blank at once, rows below the one being written included; here the range
    // is noted and the blanks wait for their rows (writeMergeBlanks).
    void writeMerge(lxw_worksheet *ws, XlWorksheet *sheet, const XlArea &m)
    {
        if (m.r1 == m.r2 && m.c1 == m.c2) return;   // a one-cell "merge" is no merge
        lxw_format *f = format(sheet->effectiveStyle(m.r1, m.c1));
        check(worksheet_merge_range(ws, lxw_row_t(m.r1 - 1), lxw_col_t(m.c1 - 1), lxw_row_t(m.r2 - 1), lxw_col_t(m.c2 - 1), "", nullptr),
              QStringLiteral("una combinación"));
        if (!f) return;
        const auto &rows = sheet->rowData();
        for (int r = m.r1; r <= m.r2; ++r) {
            const std::vector<XlCell> *cells = r <= int(rows.size()) ? &rows[size_t(r - 1)].cells : nullptr;
            for (int c = m.c1; c <= m.c2; ++c) {
                if (cells && c <= int(cells->size()) && cellWritten(sheet, c, (*cells)[size_t(c - 1)])) continue;
                m_mergeBlanks[r].push_back({c, f});
            }
        }
    }

    // The merged areas' blanks of the rows up to `row`.
    void writeMergeBlanks(lxw_worksheet *ws, int row)
    {
        while (!m_mergeBlanks.empty() && m_mergeBlanks.begin()->first <= row) {
            const auto it = m_mergeBlanks.begin();
            for (const auto &[c, f] : it->second)
                check(worksheet_write_blank(ws, lxw_row_t(it->first - 1), lxw_col_t(c - 1), f), QStringLiteral("una combinación"));
            m_mergeBlanks.erase(it);
        }
    }

    // The library's temporary file for the sheet's rows, taken over (LibraryStreams): one that is
    // not a file of the system (a library built to keep it in memory) would take no row, and the
    // sheet would be saved empty.
    void takeSheetFile(lxw_worksheet *ws, const XlWorksheet *sheet)
    {
        if (!ws->optimize_tmpfile) return;
        files::LibraryStreams::Outcome outcome;
        // The rows go through the filter that marks the formulas' texts whose blanks at an end
        // a reader would drop (XlKeptBlanks.h).
        FILE *stream = m_sheetFiles->take(ws->optimize_tmpfile, &outcome, std::make_unique<XlEdgeBlanksFilter>());
        if (outcome == files::LibraryStreams::Outcome::NotAFile)
            throw notSaved(QStringLiteral("la biblioteca de Excel instalada no da a la hoja \"%1\" un archivo temporal para sus filas")
                               .arg(sheet->name()));
        if (!stream) throw XlException(QStringLiteral("No se pudo agregar la hoja \"%1\"").arg(sheet->name()));
        ws->optimize_tmpfile = stream;
        ws->file = stream;
    }

    void writeSheet(XlWorksheet *sheet)
    {
        lxw_worksheet *ws = workbook_add_worksheet(m_wb, Utf8(sheet->name()));
        ++m_sheetNumber;
        if (!ws) throw XlException(QStringLiteral("No se pudo agregar la hoja \"%1\"").arg(sheet->name()));
        takeSheetFile(ws, sheet);
        if (m_book.activeSheet() == sheet) worksheet_activate(ws);
        const double defaultHeight = sheet->defaultRowHeight() >= 0 ? sheet->defaultRowHeight() : LXW_DEF_ROW_HEIGHT;
        if (sheet->defaultRowHeight() >= 0) worksheet_set_default_row(ws, defaultHeight, LXW_FALSE);
        const auto &rows = sheet->rowData();
        std::vector<XlArea> merges = sheet->merges();
        std::sort(merges.begin(), merges.end(), [](const XlArea &a, const XlArea &b) { return a.r1 < b.r1; });
        size_t nextMerge = 0;
        XlSheetPictureLayout layout;
        const bool pictures = !sheet->pictures().empty();
        if (pictures) layout.rowPixels.reserve(rows.size());
        // Row by row: the streaming writer needs it, and chains of formulas down the sheet
        // then evaluate shallowly.
        for (int r = 1; r <= int(rows.size()); ++r) {
            workpulse::beat();
            const XlRowData &rd = rows[r - 1];
            // A fitted row carries the height of its content as it is now.
            const double height = rd.height == kRowFitted ? XlRange(sheet, {r, 1, r, 1}).rowHeight() : rd.height;
            if (height >= 0 || rd.hidden || rd.hasStyle) {
                lxw_row_col_options o{};
                o.hidden = rd.hidden;
                check(worksheet_set_row_opt(ws, lxw_row_t(r - 1), height >= 0 ? height : defaultHeight,
                                            rd.hasStyle ? format(rd.style) : nullptr, &o),
                      QStringLiteral("la fila %1").arg(r));
            }
            if (pictures) layout.rowPixels.push_back(rd.hidden ? 0 : xlRowPixels(height >= 0 ? height : defaultHeight));
            for (; nextMerge < merges.size() && merges[nextMerge].r1 <= r; ++nextMerge)
                writeMerge(ws, sheet, merges[nextMerge]);
            writeMergeBlanks(ws, r);
            const auto &cells = rd.cells;
            for (int c = 1; c <= int(cells.size()); ++c)
                if (cells[c - 1].used) writeCell(ws, sheet, r, c, cells[c - 1]);
        }
        for (; nextMerge < merges.size(); ++nextMerge)
            writeMerge(ws, sheet, merges[nextMerge]);
        writeMergeBlanks(ws, std::numeric_limits<int>::max());
        if (const auto &hook = afterSheetRowsHook()) hook();
        // Columns go in after the rows: a styled column makes libxlsxwriter's last column
        // the sheet's last, and the streaming writer then visits every column of every row.
        // The column list is written when the file closes; each cell carries its own format.
        // The sheet still declares the cells it has as its size, as Excel does: the library
        // would count a style given up to the last column, and readers that trust the size
        // would make 16,384 cells of every row.
        const lxw_col_t firstUsed = ws->dim_colmin, lastUsed = ws->dim_colmax;
        writeColumns(ws, sheet);
        ws->dim_colmin = firstUsed;
        ws->dim_colmax = lastUsed;
        if (sheet->freezeRow() > 0 || sheet->freezeCol() > 0)
            worksheet_freeze_panes(ws, lxw_row_t(std::max(0, sheet->freezeRow() - 1)), lxw_col_t(std::max(0, sheet->freezeCol() - 1)));
        const XlPageSetup &ps = sheet->pageSetup();
        int first, last;
        if (parseRows(ps.printTitleRows, first, last))
            check(worksheet_repeat_rows(ws, lxw_row_t(first - 1), lxw_row_t(last - 1)), QStringLiteral("los títulos de impresión"));
        if (!ps.printTitleColumns.isEmpty()) {
            const XlArea a = xlParseArea(ps.printTitleColumns);
            check(worksheet_repeat_columns(ws, lxw_col_t(a.c1 - 1), lxw_col_t(a.c2 - 1)), QStringLiteral("los títulos de impresión"));
        }
        if (!ps.printArea.isEmpty()) {
            const XlArea a = xlParseArea(ps.printArea);
            check(worksheet_print_area(ws, lxw_row_t(a.r1 - 1), lxw_col_t(a.c1 - 1), lxw_row_t(a.r2 - 1), lxw_col_t(a.c2 - 1)),
                  QStringLiteral("el área de impresión"));
        }
        if (ps.orientation == Xl::Landscape) worksheet_set_landscape(ws);
        worksheet_set_paper(ws, uint8_t(ps.paperSize));
        worksheet_set_margins(ws, ps.leftMargin / 72.0, ps.rightMargin / 72.0, ps.topMargin / 72.0, ps.bottomMargin / 72.0);
        const QString header = headerText(ps.leftHeader, ps.centerHeader, ps.rightHeader);
        const QString footer = headerText(ps.leftFooter, ps.centerFooter, ps.rightFooter);
        lxw_header_footer_options ho{};
        ho.margin = ps.headerMargin / 72.0;
        const Utf8 headerBytes(xmlSafe(header)), footerBytes(xmlSafe(footer));
        if (xlHasEdgeBlanks(headerBytes.bytes.toStdString()) || xlHasEdgeBlanks(footerBytes.bytes.toStdString())) edgeBlanks();
        if (!header.isEmpty()) check(worksheet_set_header_opt(ws, headerBytes, &ho), QStringLiteral("el encabezado"));
        lxw_header_footer_options fo{};
        fo.margin = ps.footerMargin / 72.0;
        if (!footer.isEmpty()) check(worksheet_set_footer_opt(ws, footerBytes, &fo), QStringLiteral("el pie de página"));
        if (ps.zoom > 0 && ps.zoom != 100) worksheet_set_print_scale(ws, uint16_t(std::clamp(ps.zoom, 10, 400)));
        if (ps.zoom == 0) worksheet_fit_to_pages(ws, uint16_t(ps.fitToPagesWide), uint16_t(ps.fitToPagesTall));
        if (ps.centerHorizontally) worksheet_center_horizontally(ws);
        if (ps.centerVertically) worksheet_center_vertically(ws);
        if (ps.printGridlines) worksheet_gridlines(ws, LXW_SHOW_ALL_GRIDLINES);
        if (!sheet->pageBreaks().empty()) {
            auto *breaks = new std::vector<lxw_row_t>();   // read again at close time
            for (int b : sheet->pageBreaks()) breaks->push_back(lxw_row_t(b - 1));
            breaks->push_back(0);
            m_breakStore.emplace_back(breaks);
            check(worksheet_set_h_pagebreaks(ws, breaks->data()), QStringLiteral("los saltos de página"));
        }
        if (pictures) {
            // Handed over at A1 and anchored afterwards (XlDrawingAnchors.h).
            layout.sheetNumber = m_sheetNumber;
            layout.defaultRowPixels = xlRowPixels(defaultHeight);
            for (const auto &[c, cd] : sheet->columnData()) {
                if (c > int(layout.columnPixels.size())) layout.columnPixels.resize(size_t(c), xlColumnPixels(LXW_DEF_COL_WIDTH));
                layout.columnPixels[size_t(c - 1)] = cd.hidden ? 0 : xlColumnPixels(cd.width >= 0 ? cd.width : LXW_DEF_COL_WIDTH);
            }
            for (const XlPicture &p : sheet->pictures()) {
                // Thousands of pictures (a QR code per envelope) are long work of their own.
                workpulse::beat();
                m_pictureBytes.push_back(p.data);
                lxw_image_options o{};
                o.x_scale = p.xScale;
                o.y_scale = p.yScale;
                check(worksheet_insert_image_buffer_opt(ws, 0, 0, reinterpret_cast<const unsigned char *>(p.data.constData()),
                                                        size_t(p.data.size()), &o),
                      QStringLiteral("la imagen \"%1\"").arg(p.path));
                layout.spots.push_back({p.row, p.col, int32_t(p.xOffset), int32_t(p.yOffset), p.aspectLocked});
            }
            m_pictureLayouts.push_back(std::move(layout));
        }
        if (sheet->protectContents()) {
            const QByteArray pw = sheet->protectPassword().toUtf8();
            const XlSheetProtection &p = sheet->protection();
            lxw_protection o{};
            // libxlsxwriter's objects and scenarios flags turn that protection off.
            o.objects = !p.drawingObjects;
            o.scenarios = !p.scenarios;
            o.format_cells = p.allowFormattingCells;
            o.format_columns = p.allowFormattingColumns;
            o.insert_rows = p.allowInsertingRows;
            o.delete_rows = p.allowDeletingRows;
            worksheet_protect(ws, pw.isEmpty() ? nullptr : pw.constData(), &o);
        }
    }

    void edgeBlanks()
    {
        if (m_edgeBlankSheets.empty() || m_edgeBlankSheets.back() != m_sheetNumber) m_edgeBlankSheets.push_back(m_sheetNumber);
    }

    static QString headerText(const QString &l, const QString &c, const QString &r)
    {
        QString s;
        if (!l.isEmpty()) s += QStringLiteral("&L") + l;
        if (!c.isEmpty()) s += QStringLiteral("&C") + c;
        if (!r.isEmpty()) s += QStringLiteral("&R") + r;
        return s;
    }

    std::vector<std::unique_ptr<std::vector<lxw_row_t>>> m_breakStore;
    std::vector<QByteArray> m_pictureBytes;   // what the pictures were given from, kept to the close
};

} // namespace

void xlSetBeforeCompress(std::function<void()> hook) { beforeCompressHook() = std::move(hook); }
void xlSetBeforeSync(std::function<void()> hook) { beforeSyncHook() = std::move(hook); }
void xlSetAfterSheetRows(std::function<void()> hook) { afterSheetRowsHook() = std::move(hook); }

void xlWriteWorkbook(XlWorkbook &book, const QString &path)
{
    Writer(book, path, files::Naming::Replace).run();
}

QString xlWriteNewWorkbook(XlWorkbook &book, const QString &path)
{
    return Writer(book, path, files::Naming::NewName).run();
}
