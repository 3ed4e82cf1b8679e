#include "XlModel.h"

#include "XlNumberFormat.h"
#include "XlPageModel.h"
#include "XlReader.h"
#include "XlWriter.h"
#include "WorkPulse.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <zlib.h>
#include <unordered_map>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Style ids before and after one formatting call: the cells of a range mostly share a few
// styles, and copying, changing and interning a style costs far more than finding it here.
class StyleMemo
{
public:
    template <class Make>
    uint32_t get(uint32_t id, Make &&make)
    {
        for (int i = 0; i < m_count; ++i)
            if (m_small[i].first == id) return m_small[i].second;
        if (!m_more.empty())
            if (auto it = m_more.find(id); it != m_more.end()) return it->second;
        const uint32_t made = make(id);
        if (m_count < int(m_small.size())) m_small[m_count++] = {id, made};
        else m_more.emplace(id, made);
        return made;
    }

private:
    std::array<std::pair<uint32_t, uint32_t>, 16> m_small;
    int m_count = 0;
    std::unordered_map<uint32_t, uint32_t> m_more;
};

struct DeepChain {};
constexpr int kMaxEvalDepth = 250;

class SheetContext : public XlEvalContext
{
public:
    SheetContext(XlWorksheet *ws, int row, int col) : m_ws(ws), m_row(row), m_col(col) {}
    XlWorksheet *sheet(const QString &name) const
    {
        return name.isEmpty() ? m_ws : m_ws->workbook()->findWorksheet(name);
    }
    XlValue cellValue(const QString &name, int row, int col) override
    {
        XlWorksheet *ws = sheet(name);
        if (!ws) return XlValue::error(XlError::Ref);
        // A text constant is lent, not copied: no cell changes while a formula is worked out,
        // and the formula's result is made a text of its own (XlFormula::evaluate).
        if (const XlCell *cell = ws->cellAt(row, col); cell && !cell->formula() && cell->valueType() == XlValue::Type::Text) {
            const QStringView t = cell->textView();
            return XlValue(QString::fromRawData(reinterpret_cast<const QChar *>(t.data()), t.size()));
        }
        return ws->computedValue(row, col);
    }
    void forEachCell(const QString &name, const XlArea &a,
                     const std::function<void(int, int, const XlValue &)> &fn) override
    {
        XlWorksheet *ws = sheet(name);
        if (!ws) return;
        const auto &rows = ws->rowData();
        const int lastRow = std::min<int>(a.r2, int(rows.size()));
        for (int r = a.r1; r <= lastRow; ++r) {
            const int lastCol = std::min<int>(a.c2, int(rows[r - 1].cells.size()));
            for (int c = a.c1; c <= lastCol; ++c) {
                const XlCell &cell = rows[r - 1].cells[c - 1];
                if (cell.used && cell.hasContent())
                    fn(r, c, ws->computedValue(r, c));
            }
        }
    }
    bool sheetExists(const QString &name) override { return sheet(name) != nullptr; }
    int hostRow() const override { return m_row; }
    int hostCol() const override { return m_col; }

private:
    XlWorksheet *m_ws;
    int m_row, m_col;
};

bool inPrepass = false;

} // namespace

// ---------------------------------------------------------------- XlCell

// Length and characters in one block.
struct XlCell::Text
{
    int size;
    char16_t *chars() { return reinterpret_cast<char16_t *>(this + 1); }
    static Text *make(QStringView s)
    {
        auto *t = static_cast<Text *>(::operator new(sizeof(Text) + size_t(s.size()) * sizeof(char16_t)));
        t->size = int(s.size());
        std::copy(s.utf16(), s.utf16() + s.size(), t->chars());
        return t;
    }
    static void free(Text *t) { ::operator delete(t); }
};

struct XlCell::Box
{
    XlValue value;
    std::unique_ptr<XlFormula> formula;
    XlCellExtra extra;
};

void XlCell::release()
{
    switch (m_kind) {
    case Kind::Text: Text::free(m_text); break;
    case Kind::Formula: delete m_formula; break;
    case Kind::Boxed: delete m_box; break;
    default: break;
    }
    m_kind = Kind::Empty;
    m_num = 0;
}

XlCell::XlCell(XlCell &&o) noexcept : m_num(o.m_num), style(o.style), used(o.used), m_kind(o.m_kind), m_err(o.m_err)
{
    o.m_kind = Kind::Empty;
    o.m_num = 0;
}

XlCell &XlCell::operator=(XlCell &&o) noexcept
{
    if (this == &o) return *this;
    release();
    m_num = o.m_num;   // copies whichever member is live: all are trivially copyable
    m_kind = o.m_kind;
    m_err = o.m_err;
    style = o.style;
    used = o.used;
    o.m_kind = Kind::Empty;
    o.m_num = 0;
    return *this;
}

XlCell &XlCell::operator=(const XlCell &o)
{
    if (this == &o) return *this;
    release();
    switch (o.m_kind) {
    case Kind::Text: m_text = Text::make(o.textView()); break;
    case Kind::Formula: m_formula = o.m_formula->clone().release(); break;
    case Kind::Boxed:
        m_box = new Box{o.m_box->value, o.m_box->formula ? o.m_box->formula->clone() : nullptr, o.m_box->extra};
        break;
    default: m_num = o.m_num; break;
    }
    m_kind = o.m_kind;
    m_err = o.m_err;
    style = o.style;
    used = o.used;
    return *this;
}

XlValue::Type XlCell::valueType() const
{
    switch (m_kind) {
    case Kind::Number: return XlValue::Type::Number;
    case Kind::Date: return XlValue::Type::Date;
    case Kind::Bool: return XlValue::Type::Bool;
    case Kind::Error: return XlValue::Type::Error;
    case Kind::Text: return XlValue::Type::Text;
    case Kind::Boxed: return m_box->value.type();
    default: return XlValue::Type::Empty;
    }
}

XlValue XlCell::value() const
{
    switch (m_kind) {
    case Kind::Number: return XlValue(m_num);
    case Kind::Date: return XlValue::dateSerial(m_num);
    case Kind::Bool: return XlValue(m_num != 0);
    case Kind::Error: return XlValue::error(m_err);
    case Kind::Text: return XlValue(text());
    case Kind::Boxed: return m_box->value;
    default: return XlValue();
    }
}

QStringView XlCell::textView() const
{
    if (m_kind == Kind::Text) return QStringView(m_text->chars(), m_text->size);
    if (m_kind == Kind::Boxed) return m_box->value.text();
    return QStringView();
}

QString XlCell::text() const
{
    if (m_kind == Kind::Boxed) return m_box->value.text();
    return textView().toString();
}

void XlCell::setValue(const XlValue &v)
{
    if (m_kind == Kind::Boxed) {
        m_box->formula.reset();
        m_box->value = v;
        return;
    }
    release();
    switch (v.type()) {
    case XlValue::Type::Empty: return;
    case XlValue::Type::Number: m_kind = Kind::Number; break;
    case XlValue::Type::Date: m_kind = Kind::Date; break;
    case XlValue::Type::Bool: m_kind = Kind::Bool; break;
    case XlValue::Type::Error: m_kind = Kind::Error; m_err = v.errorCode(); return;
    case XlValue::Type::Text: m_text = Text::make(v.text()); m_kind = Kind::Text; return;
    }
    m_num = v.number();
}

const XlFormula *XlCell::formula() const
{
    return m_kind == Kind::Formula ? m_formula : m_kind == Kind::Boxed ? m_box->formula.get() : nullptr;
}

XlFormula *XlCell::formula()
{
    return m_kind == Kind::Formula ? m_formula : m_kind == Kind::Boxed ? m_box->formula.get() : nullptr;
}

void XlCell::setFormula(std::unique_ptr<XlFormula> f)
{
    if (m_kind == Kind::Boxed) {
        m_box->value = XlValue();
        m_box->formula = std::move(f);
        return;
    }
    release();
    if (!f) return;
    m_formula = f.release();
    m_kind = Kind::Formula;
}

const XlCellExtra *XlCell::extra() const { return m_kind == Kind::Boxed ? &m_box->extra : nullptr; }

XlCellExtra &XlCell::extraRef()
{
    if (m_kind != Kind::Boxed) {
        auto *box = new Box;
        if (m_kind == Kind::Formula) box->formula.reset(m_formula);
        else box->value = value();
        if (m_kind == Kind::Text) Text::free(m_text);
        m_box = box;
        m_kind = Kind::Boxed;
    }
    return m_box->extra;
}

// ---------------------------------------------------------------- XlWorksheet

XlWorksheet::XlWorksheet(XlWorkbook *book, const QString &name) : m_book(book), m_name(name) {}

void XlWorksheet::setName(const QString &name)
{
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\\\x00-\\x1f]"));
    if (name.isEmpty() || name.size() > 31 || name.contains(bad) || name.startsWith(QLatin1Char('\''))
        || name.endsWith(QLatin1Char('\'')))
        throw XlException(QStringLiteral("Nombre de hoja no válido: \"%1\"").arg(name));
    XlWorksheet *other = m_book->findWorksheet(name);
    if (other && other != this)
        throw XlException(QStringLiteral("Ya existe una hoja llamada \"%1\"").arg(name));
    m_name = name;
}

int XlWorksheet::index() const { return m_book->indexOf(this); }

XlRange XlWorksheet::range(const QString &address) { return XlRange(this, xlParseArea(address)); }

XlRange XlWorksheet::range(const XlRange &a, const XlRange &b)
{
    const XlArea &x = a.area(), &y = b.area();
    return XlRange(this, {std::min(x.r1, y.r1), std::min(x.c1, y.c1), std::max(x.r2, y.r2), std::max(x.c2, y.c2)});
}

XlRange XlWorksheet::cells(int row, int col) { return XlRange(this, {row, col, row, col}); }
XlRange XlWorksheet::cells() { return XlRange(this, {1, 1, Xl::MaxRows, Xl::MaxCols}); }
XlRange XlWorksheet::rows(int row) { return XlRange(this, {row, 1, row, Xl::MaxCols}); }
XlRange XlWorksheet::columns(int col) { return XlRange(this, {1, col, Xl::MaxRows, col}); }

XlRange XlWorksheet::rows(const QString &address)
{
    const XlArea a = xlParseArea(address.contains(QLatin1Char(':')) ? address : address + QLatin1Char(':') + address);
    return XlRange(this, {a.r1, 1, a.r2, Xl::MaxCols});
}

XlRange XlWorksheet::columns(const QString &address)
{
    const XlArea a = xlParseArea(address.contains(QLatin1Char(':')) ? address : address + QLatin1Char(':') + address);
    return XlRange(this, {1, a.c1, Xl::MaxRows, a.c2});
}

XlRange XlWorksheet::usedRange()
{
    XlArea a = usedArea();
    if (a.r1 == 0) a = {1, 1, 1, 1};
    return XlRange(this, a);
}

void XlWorksheet::protect(const QString &password)
{
    m_protected = true;
    m_password = password;
    m_protection = {};
}

void XlWorksheet::protect(const QString &password, const XlSheetProtection &options)
{
    protect(password);
    m_protection = options;
}

void XlWorksheet::unprotect(const QString &password)
{
    if (m_protected && password != m_password)
        throw XlException(QStringLiteral("La contraseña no es correcta."));
    m_protected = false;
    m_password.clear();
}

void XlPicture::setSize(double widthPoints, double heightPoints)
{
    // The writer places the picture at its pixel size (96 dpi) times the scale.
    aspectLocked = false;
    if (pixelWidth > 0) xScale = widthPoints / 0.75 / (pixelWidth * 96.0 / dpiX);
    if (pixelHeight > 0) yScale = heightPoints / 0.75 / (pixelHeight * 96.0 / dpiY);
}

XlPicture &XlWorksheet::addPicture(const QString &path, int row, int col)
{
    if (!QFileInfo::exists(path))
        throw XlException(QStringLiteral("No se encontró la imagen \"%1\"").arg(path));
    QFile file(QFileInfo(path).absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        throw XlException(QStringLiteral("No se pudo leer la imagen \"%1\"").arg(path));
    return addPicture(file.readAll(), QFileInfo(path).absoluteFilePath(), row, col);
}

namespace {

quint32 bigEndian32(const uchar *b) { return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3]; }

// The size and resolution of a PNG stated in its header and its pHYs chunk (pixels a metre),
// without decoding the picture: a report places thousands of them. False when the file is
// anything but a PNG whose header, with its check sums, states both; the picture is then read
// whole.
bool pngHeader(const QByteArray &data, int &width, int &height, quint32 &dpmX, quint32 &dpmY)
{
    const auto *b = reinterpret_cast<const uchar *>(data.constData());
    const size_t size = size_t(data.size());
    static const uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 + 25 || std::memcmp(b, signature, 8) != 0) return false;
    bool header = false;
    for (size_t i = 8; i + 12 <= size;) {
        const quint32 length = bigEndian32(b + i);
        if (length > size - i - 12) return false;
        const uchar *type = b + i + 4, *body = b + i + 8;
        if (crc32(crc32(0, nullptr, 0), type, uInt(length + 4)) != bigEndian32(body + length)) return false;
        if (!header) {
            // IHDR first: width, height, bit depth, colour type, compression, filter, interlace.
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            const quint32 w = bigEndian32(body), h = bigEndian32(body + 4);
            const int depth = body[8], colour = body[9];
            const bool valid = (colour == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                               (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
                               ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
            if (!valid || w == 0 || h == 0 || quint64(w) * h > (quint64(1) << 26) || body[10] != 0 || body[11] != 0 || body[12] > 1)
                return false;
            width = int(w);
            height = int(h);
            header = true;
        } else if (std::memcmp(type, "pHYs", 4) == 0) {
            if (length != 9 || body[8] != 1) return false;   // in metres only
            dpmX = bigEndian32(body);
            dpmY = bigEndian32(body + 4);
            return dpmX > 0 && dpmY > 0;
        } else if (!(type[0] & 0x20) && std::memcmp(type, "PLTE", 4) != 0) {
            return false;   // the data (no pHYs before it) or a critical chunk a reader may refuse
        }
        i += size_t(length) + 12;
    }
    return false;
}

} // namespace

XlPicture &XlWorksheet::addPicture(const QByteArray &data, const QString &name, int row, int col)
{
    const QString path = name;
    XlPicture p;
    p.path = name;
    p.data = data;
    int width = 0, height = 0;
    quint32 dpmX = 0, dpmY = 0;
    if (pngHeader(p.data, width, height, dpmX, dpmY)) {
        p.pixelWidth = width;
        p.pixelHeight = height;
        p.dpiX = dpmX * 0.0254;
        p.dpiY = dpmY * 0.0254;
        p.row = row;
        p.col = col;
        m_pictures.push_back(std::move(p));
        m_book->touch();
        return m_pictures.back();
    }
    QBuffer buffer(&p.data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // libxlsxwriter takes PNG, JPEG, GIF and BMP; anything it cannot read fails the save.
    const QByteArray format = reader.format();
    if (!size.isValid() || !(format == "png" || format == "jpeg" || format == "gif" || format == "bmp"))
        throw XlException(QStringLiteral("El archivo \"%1\" no es una imagen").arg(path));
    p.pixelWidth = size.width();
    p.pixelHeight = size.height();
    // libxlsxwriter draws the picture at the resolution the file states; the size set in
    // points has to undo that.
    const QImage image = reader.read();
    if (image.dotsPerMeterX() > 0) p.dpiX = image.dotsPerMeterX() * 0.0254;
    if (image.dotsPerMeterY() > 0) p.dpiY = image.dotsPerMeterY() * 0.0254;
    p.row = row;
    p.col = col;
    m_pictures.push_back(p);
    m_book->touch();
    return m_pictures.back();
}

void XlWorksheet::activate()
{
    m_book->setActiveSheet(this);
    m_book->application()->setActiveWorkbook(m_book);
}

void XlWorksheet::remove() { m_book->deleteWorksheet(this); }

XlWorksheet *XlWorksheet::copy(XlWorksheet *before, XlWorksheet *after)
{
    return m_book->copyWorksheet(this, before, after);
}

void XlWorksheet::copyLayout(const XlWorksheet &from)
{
    if (from.m_book != m_book)
        throw XlException(QStringLiteral("El formato de una hoja sólo se toma dentro del mismo libro"));
    m_page = from.m_page;
    m_cols = from.m_cols;
    m_defaultRowHeight = from.m_defaultRowHeight;
    m_hasSheetStyle = from.m_hasSheetStyle;
    m_sheetStyle = from.m_sheetStyle;
}

const XlCell *XlWorksheet::cellAt(int row, int col) const
{
    if (row < 1 || col < 1 || row > int(m_rows.size())) return nullptr;
    const auto &cells = m_rows[row - 1].cells;
    if (col > int(cells.size()) || !cells[col - 1].used) return nullptr;
    return &cells[col - 1];
}

uint32_t XlWorksheet::effectiveStyle(int row, int col) const
{
    if (const XlCell *c = cellAt(row, col)) return c->style;
    if (row >= 1 && row <= int(m_rows.size()) && m_rows[row - 1].hasStyle) return m_rows[row - 1].style;
    if (auto it = m_cols.find(col); it != m_cols.end() && it->second.hasStyle) return it->second.style;
    return m_hasSheetStyle ? m_sheetStyle : 0;
}

const XlStyle &XlWorksheet::styleAt(int row, int col) const { return m_book->styles().at(effectiveStyle(row, col)); }

XlCell &XlWorksheet::cellRef(int row, int col)
{
    if (row < 1 || row > Xl::MaxRows || col < 1 || col > Xl::MaxCols)
        throw XlException(QStringLiteral("Celda fuera de la hoja: fila %1, columna %2").arg(row).arg(col));
    // Filling a sheet is the long part of many runs.
    workpulse::beat();
    if (row > int(m_rows.size())) m_rows.resize(row);
    auto &cells = m_rows[row - 1].cells;
    if (col > int(cells.size())) {
        // rows of a report are mostly as wide as the row above: allocate that once
        if (cells.capacity() < size_t(col)) {
            const size_t above = row > 1 ? m_rows[row - 2].cells.size() : 0;
            cells.reserve(std::max({size_t(col), above, cells.capacity() * 2}));
        }
        cells.resize(col);
    }
    XlCell &c = cells[col - 1];
    if (!c.used) {
        c.style = effectiveStyle(row, col);
        c.used = true;
    }
    return c;
}

XlArea XlWorksheet::usedArea() const
{
    XlArea a{0, 0, 0, 0};
    for (int r = 1; r <= int(m_rows.size()); ++r) {
        const auto &cells = m_rows[r - 1].cells;
        for (int c = 1; c <= int(cells.size()); ++c) {
            if (!cells[c - 1].used) continue;
            if (a.r1 == 0) a = {r, c, r, c};
            a.r1 = std::min(a.r1, r); a.r2 = std::max(a.r2, r);
            a.c1 = std::min(a.c1, c); a.c2 = std::max(a.c2, c);
        }
    }
    return a;
}

XlValue XlWorksheet::computedValue(int row, int col)
{
    const XlCell *cell = cellAt(row, col);
    if (!cell) return XlValue();
    const XlFormula *f = cell->formula();
    if (!f) return cell->value();
    const quint64 gen = m_book->generation();
    if (f->cacheGeneration == gen) return f->cachedValue;
    // A workbook read from a file keeps the values it came with for what the engine does not
    // compute, until something in it changes.
    if (m_book->openedGeneration == gen && (!f->isParsed() || !f->unknownFunctions().isEmpty()))
        return f->cachedValue;
    if (!f->isParsed()) {
        throw XlException(QStringLiteral("Fórmula que el motor no calcula: %1").arg(f->toA1()));
    }
    if (f->evaluating)
        throw XlException(QStringLiteral("Referencia circular en %1!%2").arg(m_name, xlCellAddress(row, col)));
    int &depth = m_book->evalDepth;
    if (depth > kMaxEvalDepth) throw DeepChain();
    const bool top = depth == 0;
    XlValue v;
    for (int attempt = 0;; ++attempt) {
        SheetContext ctx(this, row, col);
        f->evaluating = true;
        ++depth;
        try {
            v = f->evaluate(ctx);
            f->evaluating = false;
            --depth;
            break;
        } catch (const DeepChain &) {
            f->evaluating = false;
            --depth;
            if (!top || inPrepass) throw;
            if (attempt > 0)
                throw XlException(QStringLiteral("Cadena de fórmulas demasiado larga en %1!%2").arg(m_name, xlCellAddress(row, col)));
            // Long chains usually run down the sheet: work them out from the top first.
            inPrepass = true;
            for (int r = 1; r <= row && r <= int(m_rows.size()); ++r) {
                for (int c = 1; c <= int(m_rows[r - 1].cells.size()); ++c) {
                    const XlCell &pc = m_rows[r - 1].cells[c - 1];
                    if (pc.used && pc.formula() && pc.formula()->isParsed() && !(r == row && c == col)) {
                        try { computedValue(r, c); } catch (...) { }
                    }
                }
            }
            inPrepass = false;
        } catch (...) {
            f->evaluating = false;
            --depth;
            throw;
        }
    }
    f->cachedValue = v;
    f->cacheGeneration = gen;
    return v;
}

void XlWorksheet::setCellValue(int row, int col, const XlValue &v)
{
    if (v.isText() && v.text().size() > 32767)
        throw XlException(QStringLiteral("Texto de %1 caracteres en %2: una celda admite 32767").arg(v.text().size()).arg(xlCellAddress(row, col)));
    if (v.isNumber() && !std::isfinite(v.number())) {
        // not a number a file can hold: the cell shows what Excel shows for it
        setCellValue(row, col, XlValue::error(XlError::Num));
        return;
    }
    XlCell &c = cellRef(row, col);
    if (v.isDate()) c.setValue(XlValue(v.number()));
    else c.setValue(v);
    if (c.extra()) c.extraRef().runs.clear();
    m_book->touch();
}

void XlWorksheet::setCellFormula(int row, int col, std::unique_ptr<XlFormula> f)
{
    XlCell &c = cellRef(row, col);
    c.setFormula(std::move(f));
    if (c.extra()) c.extraRef().runs.clear();
    m_book->touch();
}

void XlWorksheet::clearCell(int row, int col)
{
    if (row < 1 || row > int(m_rows.size())) return;
    auto &cells = m_rows[row - 1].cells;
    if (col < 1 || col > int(cells.size()) || !cells[col - 1].used) return;
    XlCell &c = cells[col - 1];
    c.clearContent();
    if (c.extra()) c.extraRef().runs.clear();
    m_book->touch();
}

void XlWorksheet::applyStyle(const XlArea &a, const std::function<void(XlStyle &)> &fn)
{
    XlStyleTable &st = m_book->styles();
    StyleMemo memo;
    auto mod = [&](uint32_t id) {
        return memo.get(id, [&](uint32_t old) {
            XlStyle s = st.at(old);
            fn(s);
            return st.intern(s);
        });
    };
    const bool allRows = a.r1 == 1 && a.r2 == Xl::MaxRows;
    const bool allCols = a.c1 == 1 && a.c2 == Xl::MaxCols;
    if (allRows && allCols) {
        m_sheetStyle = mod(m_hasSheetStyle ? m_sheetStyle : 0);
        m_hasSheetStyle = true;
        for (auto &[c, cd] : m_cols) if (cd.hasStyle) cd.style = mod(cd.style);
        for (auto &rd : m_rows) {
            if (rd.hasStyle) rd.style = mod(rd.style);
            for (auto &cell : rd.cells) if (cell.used) cell.style = mod(cell.style);
        }
    } else if (allRows) {
        for (int c = a.c1; c <= a.c2; ++c) {
            XlColumnData &cd = m_cols[c];
            cd.style = mod(cd.hasStyle ? cd.style : (m_hasSheetStyle ? m_sheetStyle : 0));
            cd.hasStyle = true;
        }
        for (int r = 1; r <= int(m_rows.size()); ++r) {
            XlRowData &rd = m_rows[r - 1];
            if (rd.hasStyle) {
                for (int c = a.c1; c <= a.c2; ++c) { XlCell &cell = cellRef(r, c); cell.style = mod(cell.style); }
                continue;
            }
            const int last = std::min<int>(a.c2, int(rd.cells.size()));
            for (int c = a.c1; c <= last; ++c) if (rd.cells[c - 1].used) rd.cells[c - 1].style = mod(rd.cells[c - 1].style);
        }
    } else if (allCols) {
        if (a.r2 > int(m_rows.size())) m_rows.resize(size_t(a.r2));
        const int lastRow = std::min<int>(a.r2, int(m_rows.size()));
        for (int r = a.r1; r <= lastRow; ++r) {
            XlRowData &rd = m_rows[r - 1];
            // a column with a format of its own keeps it where the row crosses it
            for (auto &[c, cd] : m_cols) if (cd.hasStyle) cellRef(r, c);
            rd.style = mod(rd.hasStyle ? rd.style : (m_hasSheetStyle ? m_sheetStyle : 0));
            rd.hasStyle = true;
            for (auto &cell : rd.cells) if (cell.used) cell.style = mod(cell.style);
        }
    } else {
        for (int r = a.r1; r <= a.r2; ++r)
            for (int c = a.c1; c <= a.c2; ++c) {
                XlCell &cell = cellRef(r, c);
                cell.style = mod(cell.style);
            }
    }
    m_book->touch();
}

XlBorderLine XlWorksheet::borderAt(int row, int col, int edge) const
{
    const XlStyle &s = styleAt(row, col);
    auto own = [&]() -> const XlBorderLine & {
        switch (edge) {
        case Xl::EdgeLeft: return s.left;
        case Xl::EdgeRight: return s.right;
        case Xl::EdgeTop: return s.top;
        default: return s.bottom;
        }
    };
    if (own().lineStyle != Xl::None) return own();
    int r = row, c = col;
    switch (edge) {
    case Xl::EdgeLeft: --c; break;
    case Xl::EdgeRight: ++c; break;
    case Xl::EdgeTop: --r; break;
    default: ++r; break;
    }
    if (r < 1 || c < 1 || r > Xl::MaxRows || c > Xl::MaxCols) return own();
    const XlStyle &n = styleAt(r, c);
    switch (edge) {
    case Xl::EdgeLeft: return n.right;
    case Xl::EdgeRight: return n.left;
    case Xl::EdgeTop: return n.bottom;
    default: return n.top;
    }
}

void XlWorksheet::applyBorder(const XlArea &area, int edge, const std::function<void(XlBorderLine &)> &fn)
{
    XlArea a = area;
    if (a.r2 == Xl::MaxRows || a.c2 == Xl::MaxCols) {
        // whole rows or columns: only the part in use carries lines
        const XlArea used = usedArea();
        if (used.r1 == 0) return;
        if (a.r2 == Xl::MaxRows) a.r2 = std::max(a.r1, used.r2);
        if (a.c2 == Xl::MaxCols) a.c2 = std::max(a.c1, used.c2);
    }
    XlStyleTable &st = m_book->styles();
    enum Side { L, T, R, B };
    auto line = [](auto &s, Side side) -> auto & {
        switch (side) { case L: return s.left; case T: return s.top; case R: return s.right; default: return s.bottom; }
    };
    // Each edge sets one side and clears one side: one memo for each.
    StyleMemo setMemo, clearMemo;
    auto set = [&](int r, int c, Side side) {
        XlCell &cell = cellRef(r, c);
        cell.style = setMemo.get(cell.style, [&](uint32_t old) {
            XlStyle s = st.at(old);
            fn(line(s, side));
            return st.intern(s);
        });
    };
    auto clear = [&](int r, int c, Side side) {
        if (r < 1 || c < 1 || r > Xl::MaxRows || c > Xl::MaxCols) return;
        if (!cellAt(r, c)) return;
        XlCell &cell = cellRef(r, c);
        cell.style = clearMemo.get(cell.style, [&](uint32_t old) {
            if (line(st.at(old), side).lineStyle == Xl::None) return old;
            XlStyle s = st.at(old);
            line(s, side) = XlBorderLine();
            return st.intern(s);
        });
    };
    switch (edge) {
    case Xl::EdgeLeft:
        for (int r = a.r1; r <= a.r2; ++r) { set(r, a.c1, L); clear(r, a.c1 - 1, R); }
        break;
    case Xl::EdgeRight:
        for (int r = a.r1; r <= a.r2; ++r) { set(r, a.c2, R); clear(r, a.c2 + 1, L); }
        break;
    case Xl::EdgeTop:
        for (int c = a.c1; c <= a.c2; ++c) { set(a.r1, c, T); clear(a.r1 - 1, c, B); }
        break;
    case Xl::EdgeBottom:
        for (int c = a.c1; c <= a.c2; ++c) { set(a.r2, c, B); clear(a.r2 + 1, c, T); }
        break;
    case Xl::InsideVertical:
        for (int r = a.r1; r <= a.r2; ++r)
            for (int c = a.c1; c < a.c2; ++c) { set(r, c, R); clear(r, c + 1, L); }
        break;
    case Xl::InsideHorizontal:
        for (int r = a.r1; r < a.r2; ++r)
            for (int c = a.c1; c <= a.c2; ++c) { set(r, c, B); clear(r + 1, c, T); }
        break;
    default:
        throw XlException(QStringLiteral("Borde no soportado: %1").arg(edge));
    }
    m_book->touch();
}

void XlWorksheet::insertRows(int at, int count)
{
    if (count <= 0) return;
    if (at < 1 || at > Xl::MaxRows)
        throw XlException(QStringLiteral("Fila fuera de la hoja: %1").arg(at));
    if (at - 1 < int(m_rows.size())) {
        m_rows.insert(m_rows.begin() + (at - 1), size_t(count), XlRowData());
        // new rows take the format of the row above, as Excel does
        if (at > 1) {
            const XlRowData &above = m_rows[at - 2];
            for (int i = 0; i < count; ++i) {
                XlRowData &nr = m_rows[at - 1 + i];
                nr.hasStyle = above.hasStyle;
                nr.style = above.style;
                nr.cells.resize(above.cells.size());
                for (size_t c = 0; c < above.cells.size(); ++c) {
                    nr.cells[c].used = above.cells[c].used;
                    nr.cells[c].style = above.cells[c].style;
                }
            }
        }
    }
    for (XlArea &m : m_merges) {
        if (m.r1 >= at) { m.r1 += count; m.r2 += count; }
        else if (m.r2 >= at) m.r2 += count;
    }
    for (XlPicture &p : m_pictures) if (p.row >= at) p.row += count;
    for (int &b : m_breaks) if (b >= at) b += count;
    for (int i = 1; i <= m_book->worksheetsCount(); ++i) {
        XlWorksheet *ws = m_book->worksheet(i);
        for (auto &rd : ws->m_rows)
            for (auto &cell : rd.cells)
                if (XlFormula *f = cell.formula()) f->adjustRows(ws->m_name, m_name, at, count);
    }
    if (m_book->application()->clipboardSheet() == this) {
        XlArea cb = m_book->application()->clipboardArea();
        if (cb.r1 >= at) { cb.r1 += count; cb.r2 += count; }
        m_book->application()->setClipboard(this, cb);
    }
    m_book->touch();
}

void XlWorksheet::deleteRows(int at, int count)
{
    if (count <= 0) return;
    const int last = at + count - 1;
    if (at - 1 < int(m_rows.size()))
        m_rows.erase(m_rows.begin() + (at - 1), m_rows.begin() + std::min<int>(last, int(m_rows.size())));
    std::vector<XlArea> merges;
    for (XlArea m : m_merges) {
        if (m.r1 >= at && m.r2 <= last) continue;
        const int top = m.r1 < at ? m.r1 : (m.r1 > last ? m.r1 - count : at);
        const int bottom = m.r2 < at ? m.r2 : (m.r2 > last ? m.r2 - count : at - 1);
        m.r1 = top;
        m.r2 = bottom;
        if (m.r1 < m.r2 || m.c1 < m.c2) merges.push_back(m);
    }
    m_merges = merges;
    std::erase_if(m_pictures, [&](const XlPicture &p) { return p.row >= at && p.row <= last; });
    for (XlPicture &p : m_pictures) if (p.row > last) p.row -= count;
    std::erase_if(m_breaks, [&](int b) { return b >= at && b <= last; });
    for (int &b : m_breaks) if (b > last) b -= count;
    for (int i = 1; i <= m_book->worksheetsCount(); ++i) {
        XlWorksheet *ws = m_book->worksheet(i);
        for (auto &rd : ws->m_rows)
            for (auto &cell : rd.cells)
                if (XlFormula *f = cell.formula()) f->adjustRows(ws->m_name, m_name, at, -count);
    }
    if (m_book->application()->clipboardSheet() == this) m_book->application()->setCutCopyMode(false);
    m_book->touch();
}

void XlWorksheet::copyArea(const XlWorksheet &src, const XlArea &from, int toRow, int toCol)
{
    const int dr = toRow - from.r1, dc = toCol - from.c1;
    const XlArea dest{toRow, toCol, std::min(Xl::MaxRows, from.r2 + dr), std::min(Xl::MaxCols, from.c2 + dc)};
    const bool wholeRows = from.c1 == 1 && from.c2 == Xl::MaxCols;
    const bool sameBook = src.m_book == m_book;
    struct Item { int r, c; XlCell cell; };
    std::vector<Item> items;
    std::vector<std::pair<int, XlRowData>> rowInfo;
    const int lastRow = std::min<int>(from.r2, int(src.m_rows.size()));
    for (int r = from.r1; r <= lastRow; ++r) {
        const XlRowData &rd = src.m_rows[r - 1];
        if (wholeRows) {
            XlRowData info;
            info.height = rd.height;
            info.hidden = rd.hidden;
            info.hasStyle = rd.hasStyle;
            info.style = rd.style;
            rowInfo.emplace_back(r + dr, std::move(info));
        }
        const int lastCol = std::min<int>(from.c2, int(rd.cells.size()));
        for (int c = from.c1; c <= lastCol; ++c) {
            const XlCell &cell = rd.cells[c - 1];
            if (!cell.used) continue;
            Item it{r + dr, c + dc, cell};
            if (cell.formula()) it.cell.setFormula(cell.formula()->clone(dr, dc));
            items.push_back(std::move(it));
        }
    }
    std::vector<XlArea> srcMerges;
    for (const XlArea &m : src.m_merges)
        if (m.r1 >= from.r1 && m.r2 <= from.r2 && m.c1 >= from.c1 && m.c2 <= from.c2)
            srcMerges.push_back({m.r1 + dr, m.c1 + dc, m.r2 + dr, m.c2 + dc});
    // the destination takes the source as it is: what the source lacks is cleared there
    const int destLast = std::min<int>(dest.r2, int(m_rows.size()));
    for (int r = dest.r1; r <= destLast; ++r) {
        auto &cells = m_rows[r - 1].cells;
        for (int c = dest.c1; c <= std::min<int>(dest.c2, int(cells.size())); ++c)
            cells[c - 1] = XlCell();
    }
    std::erase_if(m_merges, [&](const XlArea &m) { return m.intersects(dest); });
    for (auto &[r, info] : rowInfo) {
        if (r > Xl::MaxRows) continue;
        if (r > int(m_rows.size())) m_rows.resize(r);
        XlRowData &rd = m_rows[r - 1];
        rd.height = info.height;
        rd.hidden = info.hidden;
        rd.hasStyle = info.hasStyle;
        rd.style = sameBook ? info.style : m_book->styles().intern(src.m_book->styles().at(info.style));
    }
    for (Item &it : items) {
        if (it.r > Xl::MaxRows || it.c > Xl::MaxCols) continue;
        if (!sameBook) it.cell.style = m_book->styles().intern(src.m_book->styles().at(it.cell.style));
        if (it.r > int(m_rows.size())) m_rows.resize(it.r);
        auto &cells = m_rows[it.r - 1].cells;
        if (it.c > int(cells.size())) cells.resize(it.c);
        cells[it.c - 1] = std::move(it.cell);
    }
    for (const XlArea &m : srcMerges) m_merges.push_back(m);
    m_book->touch();
}

void XlWorksheet::setSelection(const XlArea &a, int activeRow, int activeCol)
{
    m_selection = a;
    m_activeRow = activeRow;
    m_activeCol = activeCol;
}

// ---------------------------------------------------------------- XlHPageBreaks

int XlHPageBreaks::count() const { return int(xlPageBreakRows(*m_ws).size()); }
int XlHPageBreaks::manualCount() const { return int(m_ws->pageBreaks().size()); }

void XlHPageBreaks::add(const XlRange &before)
{
    const int row = before.row();
    if (row <= 1) throw XlException(QStringLiteral("No se puede poner un salto de página antes de la fila 1"));
    auto &b = m_ws->pageBreaks();
    if (std::find(b.begin(), b.end(), row) == b.end()) {
        b.push_back(row);
        std::sort(b.begin(), b.end());
    }
    m_ws->workbook()->touch();
}

int XlHPageBreaks::location(int index) const
{
    const std::vector<int> b = xlPageBreakRows(*m_ws);
    if (index < 1 || index > int(b.size()))
        throw XlException(QStringLiteral("Salto de página inexistente: %1").arg(index));
    return b[index - 1];
}

void XlHPageBreaks::reset() { m_ws->pageBreaks().clear(); }

// ---------------------------------------------------------------- XlCommentRef

XlComment &XlCommentRef::c() const
{
    XlCell &cell = m_ws->cellRef(m_row, m_col);
    if (!cell.extra() || !cell.extra()->comment)
        throw XlException(QStringLiteral("La celda %1 no tiene comentario").arg(xlCellAddress(m_row, m_col)));
    return *cell.extraRef().comment;
}

QString XlCommentRef::text() const { return c().text; }
void XlCommentRef::setText(const QString &t) { c().text = t; m_ws->workbook()->touch(); }
bool XlCommentRef::visible() const { return c().visible; }
void XlCommentRef::setVisible(bool v) { c().visible = v; m_ws->workbook()->touch(); }
bool XlCommentRef::autoSize() const { return c().autoSize; }
void XlCommentRef::setAutoSize(bool v) { c().autoSize = v; m_ws->workbook()->touch(); }
void XlCommentRef::remove()
{
    c();
    m_ws->cellRef(m_row, m_col).extraRef().comment.reset();
    m_ws->workbook()->touch();
}

// ---------------------------------------------------------------- XlWorkbook

XlWorkbook::XlWorkbook(XlApplication *app, int sheets) : m_app(app)
{
    for (int i = 0; i < std::max(1, sheets); ++i)
        m_sheets.push_back(std::make_unique<XlWorksheet>(this, QStringLiteral("Hoja%1").arg(i + 1)));
    m_active = m_sheets.front().get();
}

XlWorkbook::~XlWorkbook() = default;

XlWorksheet *XlWorkbook::worksheet(int index) const
{
    if (index < 1 || index > int(m_sheets.size()))
        throw XlException(QStringLiteral("Hoja inexistente: %1").arg(index));
    return m_sheets[index - 1].get();
}

XlWorksheet *XlWorkbook::findWorksheet(const QString &name) const
{
    for (const auto &s : m_sheets)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0) return s.get();
    return nullptr;
}

XlWorksheet *XlWorkbook::worksheet(const QString &name) const
{
    XlWorksheet *ws = findWorksheet(name);
    if (!ws) throw XlException(QStringLiteral("Hoja inexistente: \"%1\"").arg(name));
    return ws;
}

int XlWorkbook::indexOf(const XlWorksheet *ws) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].get() == ws) return int(i) + 1;
    return 0;
}

QString XlWorkbook::newSheetName() const
{
    for (int n = int(m_sheets.size()) + 1;; ++n) {
        const QString name = QStringLiteral("Hoja%1").arg(n);
        if (!findWorksheet(name)) return name;
    }
}

XlWorksheet *XlWorkbook::addWorksheet(XlWorksheet *before, XlWorksheet *after)
{
    auto ws = std::make_unique<XlWorksheet>(this, newSheetName());
    XlWorksheet *raw = ws.get();
    int pos;
    if (after) pos = indexOf(after);
    else if (before) pos = indexOf(before) - 1;
    else pos = indexOf(m_active) - 1;     // Worksheets.Add puts the sheet before the active one
    if (pos < 0) pos = 0;
    m_sheets.insert(m_sheets.begin() + pos, std::move(ws));
    setActiveSheet(raw);
    touch();
    return raw;
}

void XlWorkbook::deleteWorksheet(XlWorksheet *ws)
{
    const int idx = indexOf(ws);
    if (idx == 0) throw XlException(QStringLiteral("La hoja no pertenece al libro"));
    if (m_sheets.size() == 1) throw XlException(QStringLiteral("Un libro debe tener al menos una hoja visible"));
    m_app->forgetSheet(ws);
    const bool wasActive = m_active == ws;
    const QString gone = ws->name();
    m_sheets.erase(m_sheets.begin() + (idx - 1));
    for (const auto &other : m_sheets)
        for (auto &rd : other->rowData())
            for (auto &cell : rd.cells)
                if (XlFormula *f = cell.formula()) f->dropSheet(gone);
    if (wasActive) m_active = m_sheets[std::min<int>(idx - 1, int(m_sheets.size()) - 1)].get();
    touch();
}

XlWorksheet *XlWorkbook::copyWorksheet(XlWorksheet *ws, XlWorksheet *before, XlWorksheet *after)
{
    XlWorksheet *copy;
    if (!before && !after) {
        // Worksheet.Copy with no place given makes a new workbook holding just the copy
        XlWorkbook *book = m_app->addWorkbook();
        copy = book->worksheet(1);
        while (book->worksheetsCount() > 1) book->deleteWorksheet(book->worksheet(2));
        copy->m_name = ws->name();
    } else {
        copy = addWorksheet(before, after);
        QString name = ws->name() + QStringLiteral(" (2)");
        for (int n = 3; findWorksheet(name); ++n) name = ws->name() + QStringLiteral(" (%1)").arg(n);
        copy->m_name = name.left(31);
    }
    XlWorkbook *target = copy->m_book;
    const bool sameBook = target == this;
    auto restyle = [&](uint32_t id) { return sameBook ? id : target->styles().intern(m_styles.at(id)); };
    copy->m_rows = ws->m_rows;
    if (!sameBook) {
        for (auto &rd : copy->m_rows) {
            rd.style = restyle(rd.style);
            for (auto &cell : rd.cells) cell.style = restyle(cell.style);
        }
    }
    copy->m_cols = ws->m_cols;
    for (auto &[c, cd] : copy->m_cols) cd.style = restyle(cd.style);
    copy->m_defaultRowHeight = ws->m_defaultRowHeight;
    copy->m_hasSheetStyle = ws->m_hasSheetStyle;
    copy->m_sheetStyle = restyle(ws->m_sheetStyle);
    copy->m_merges = ws->m_merges;
    copy->m_breaks = ws->m_breaks;
    copy->m_pictures = ws->m_pictures;
    copy->m_page = ws->m_page;
    copy->m_freezeRow = ws->m_freezeRow;
    copy->m_freezeCol = ws->m_freezeCol;
    target->touch();
    return copy;
}

void XlWorkbook::setActiveSheet(XlWorksheet *ws)
{
    if (indexOf(ws) == 0) throw XlException(QStringLiteral("La hoja no pertenece al libro"));
    m_active = ws;
}

QString XlWorkbook::name() const
{
    if (m_path.isEmpty()) return QStringLiteral("Libro%1").arg(m_app ? m_app->workbooksCount() : 1);
    return QFileInfo(m_path).fileName();
}

namespace {
QString workbookPath(const QString &path)
{
    QString p = path;
    const QString suffix = QFileInfo(p).suffix().toLower();
    if (suffix == QLatin1String("xls")) p.chop(4);
    if (QFileInfo(p).suffix().toLower() != QLatin1String("xlsx")) p += QStringLiteral(".xlsx");
    return p;
}
} // namespace

QString XlWorkbook::saveAs(const QString &path)
{
    const QString p = workbookPath(path);
    xlWriteWorkbook(*this, p);
    m_path = QFileInfo(p).absoluteFilePath();
    markSaved();
    return m_path;
}

QString XlWorkbook::saveAsNew(const QString &path)
{
    m_path = QFileInfo(xlWriteNewWorkbook(*this, workbookPath(path))).absoluteFilePath();
    markSaved();
    return m_path;
}

void XlWorkbook::save()
{
    if (m_path.isEmpty()) throw XlException(QStringLiteral("El libro no tiene nombre de archivo; use SaveAs"));
    saveAs(m_path);
}

void XlWorkbook::close() { if (m_app) m_app->closeWorkbook(this); }

// ---------------------------------------------------------------- XlWindow / XlApplication

bool XlWindow::freezePanes() const
{
    XlWorksheet *ws = m_app->activeSheet();
    return ws && (ws->freezeRow() > 0 || ws->freezeCol() > 0);
}

void XlWindow::setFreezePanes(bool on)
{
    XlWorksheet *ws = m_app->activeSheet();
    if (!ws) throw XlException(QStringLiteral("No hay ventana activa"));
    if (!on) { ws->setFreeze(0, 0); return; }
    const int r = ws->activeRow(), c = ws->activeCol();
    if (r == 1 && c == 1) return;
    ws->setFreeze(r, c);
    ws->workbook()->touch();
}

XlApplication::XlApplication()
{
#ifdef __GLIBC__
    // A report's workbook is millions of small blocks; growing the heap in large steps instead
    // of 128 KB ones saves a sizeable part of the time to build it. Untouched heap costs nothing.
    static const bool tuned = mallopt(M_TOP_PAD, 64 << 20) != 0;
    Q_UNUSED(tuned);
#endif
}
XlApplication::~XlApplication() = default;

XlWorkbook *XlApplication::addWorkbook()
{
    m_books.push_back(std::make_unique<XlWorkbook>(this, sheetsInNewWorkbook));
    m_active = m_books.back().get();
    return m_active;
}

XlWorkbook *XlApplication::openWorkbook(const QString &path)
{
    m_books.push_back(xlReadWorkbook(this, path));
    m_active = m_books.back().get();
    return m_active;
}

XlWorkbook *XlApplication::workbook(int index) const
{
    if (index < 1 || index > int(m_books.size()))
        throw XlException(QStringLiteral("Libro inexistente: %1").arg(index));
    return m_books[index - 1].get();
}

void XlApplication::closeWorkbook(XlWorkbook *wb)
{
    for (size_t i = 0; i < m_books.size(); ++i) {
        if (m_books[i].get() != wb) continue;
        if (m_clipboardSheet && m_clipboardSheet->workbook() == wb) m_clipboardSheet = nullptr;
        m_books.erase(m_books.begin() + long(i));
        if (m_active == wb) m_active = m_books.empty() ? nullptr : m_books.back().get();
        return;
    }
}

XlWorksheet *XlApplication::activeSheet() const { return m_active ? m_active->activeSheet() : nullptr; }

XlRange XlApplication::selection() const
{
    XlWorksheet *ws = activeSheet();
    if (!ws) throw XlException(QStringLiteral("No hay ningún libro abierto"));
    return XlRange(ws, ws->selection());
}

XlRange XlApplication::activeCell() const
{
    XlWorksheet *ws = activeSheet();
    if (!ws) throw XlException(QStringLiteral("No hay ningún libro abierto"));
    return ws->cells(ws->activeRow(), ws->activeCol());
}

void XlApplication::setCutCopyMode(bool on)
{
    if (!on) m_clipboardSheet = nullptr;
}

void XlApplication::forgetSheet(XlWorksheet *ws)
{
    if (m_clipboardSheet == ws) m_clipboardSheet = nullptr;
}
