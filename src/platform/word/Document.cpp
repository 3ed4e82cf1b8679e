#include "Document.h"

#include "Application.h"
#include "DocxPackage.h"
#include "DocxReader.h"
#include "DocxWriter.h"
#include "TextReplace.h"
#include "WholeFile.h"

#include <QFile>
#include <QFileInfo>

namespace word {

QString Paragraph::text() const
{
    QString t;
    for (const Run &r : runs)
        t += r.Text;
    return t;
}

int Paragraph::length() const
{
    int n = 0;
    for (const Run &r : runs)
        n += int(r.Text.size());
    return n;
}

void PageSetup::setOrientation(int orientation)
{
    if (orientation == Orientation)
        return;
    Orientation = orientation;
    if ((orientation == wdOrientLandscape) != (PageWidth > PageHeight))
        std::swap(PageWidth, PageHeight);
}

namespace {

// Index of the run that starts at `off`, splitting a run when needed;
// runs.size() when `off` is the end of the paragraph.
int splitAt(Paragraph &p, int off)
{
    int pos = 0;
    for (int i = 0; i < p.runs.size(); ++i) {
        const int len = int(p.runs[i].Text.size());
        if (off == pos)
            return i;
        if (off < pos + len) {
            Run tail{p.runs[i].Text.mid(off - pos), p.runs[i].font};
            p.runs[i].Text.truncate(off - pos);
            p.runs.insert(i + 1, tail);
            return i + 1;
        }
        pos += len;
    }
    return int(p.runs.size());
}

// Drops empty runs and joins neighbours of one formatting, in place: a paragraph is
// normalized after every edit, so a new list each time was most of typing a line.
void normalize(Paragraph &p)
{
    qsizetype kept = 0;
    for (qsizetype i = 0; i < p.runs.size(); ++i) {
        if (p.runs[i].Text.isEmpty())
            continue;
        if (kept > 0 && p.runs[kept - 1].font == p.runs[i].font) {
            p.runs[kept - 1].Text += p.runs[i].Text;
        } else {
            if (kept != i)
                p.runs[kept] = std::move(p.runs[i]);
            ++kept;
        }
    }
    p.runs.resize(kept);
}

void insertAt(Paragraph &p, int off, const QString &text, const Font &font)
{
    const int i = splitAt(p, off);
    p.runs.insert(i, Run{text, font});
    normalize(p);
}

void removeRange(Paragraph &p, int from, int to)
{
    if (to <= from)
        return;
    const int i = splitAt(p, from);
    const int j = splitAt(p, to);
    p.runs.remove(i, j - i);
    normalize(p);
}

} // namespace

// ---- Selection ----

void Selection::dropParagraphs(int count)
{
    m_anchor.para = std::max(0, m_anchor.para - count);
    m_active.para = std::max(0, m_active.para - count);
}

void Selection::reset()
{
    m_anchor = m_active = Position{};
    m_typing = fontAt(m_active);
}

void Selection::clamp()
{
    auto &paras = m_doc->paragraphs();
    const int last = int(paras.size()) - 1;
    auto fit = [&](Position &p, bool mayPassEnd) {
        if (p.para > last)
            p = mayPassEnd ? pastEnd() : Position{last, paras.back().length()};
        else
            p.off = std::min(p.off, paras[size_t(p.para)].length());
    };
    const bool extended = !collapsed();
    fit(m_anchor, false);
    fit(m_active, extended);
}

void Selection::selectWholeStory()
{
    m_anchor = Position{};
    m_active = pastEnd();
    m_typing = fontAt(m_anchor);
}

Position Selection::pastEnd() const
{
    return Position{int(m_doc->paragraphs().size()), 0};
}

word::Font Selection::fontAt(Position p) const
{
    auto &paras = m_doc->paragraphs();
    if (p.para >= int(paras.size()))
        return paras.back().markFont;
    const Paragraph &para = paras[size_t(p.para)];
    // Typing continues the character before the insertion point; at the start
    // of a paragraph it takes the first character's formatting, or the mark's.
    int pos = 0;
    const int want = p.off > 0 ? p.off - 1 : 0;
    for (const Run &r : para.runs) {
        if (want < pos + r.Text.size())
            return r.font;
        pos += int(r.Text.size());
    }
    return para.markFont;
}

void Selection::collapseTo(Position p)
{
    auto &paras = m_doc->paragraphs();
    if (p.para >= int(paras.size()))
        p = Position{int(paras.size()) - 1, paras.back().length()};
    m_anchor = m_active = p;
    m_typing = fontAt(p);
}

void Selection::deleteSelection()
{
    if (collapsed())
        return;
    auto &paras = m_doc->paragraphs();
    Position a = startPos();
    Position b = endPos();
    // The last paragraph mark is never deleted.
    if (b.para >= int(paras.size()))
        b = Position{int(paras.size()) - 1, paras.back().length()};
    const word::Font typing = fontAt(Position{a.para, a.off + 1});
    if (a.para == b.para) {
        removeRange(paras[size_t(a.para)], a.off, b.off);
    } else {
        Paragraph &first = paras[size_t(a.para)];
        Paragraph &last = paras[size_t(b.para)];
        removeRange(first, a.off, first.length());
        removeRange(last, 0, b.off);
        first.runs += last.runs;
        first.markFont = last.markFont;
        normalize(first);
        paras.erase(paras.begin() + a.para + 1, paras.begin() + b.para + 1);
    }
    m_anchor = m_active = a;
    m_typing = typing;
    m_doc->touch();
}

void Selection::insertPlain(const QString &text)
{
    if (text.isEmpty())
        return;
    Paragraph &p = m_doc->paragraphs()[size_t(m_active.para)];
    if (m_doc->application() && m_doc->application()->Options().Overtype) {
        const int over = std::min(int(text.size()), p.length() - m_active.off);
        removeRange(p, m_active.off, m_active.off + over);
    }
    insertAt(p, m_active.off, text, m_typing);
    m_active.off += int(text.size());
    m_anchor = m_active;
    m_doc->touch();
}

void Selection::splitParagraph()
{
    auto &paras = m_doc->paragraphs();
    Paragraph &p = paras[size_t(m_active.para)];
    Paragraph next;
    next.format = p.format;
    const int i = splitAt(p, m_active.off);
    next.runs = p.runs.mid(i);
    p.runs.resize(i);
    p.markFont = m_typing;
    next.markFont = m_typing;
    paras.insert(paras.begin() + m_active.para + 1, next);
    m_active = m_anchor = Position{m_active.para + 1, 0};
    m_doc->touch();
}

void Selection::TypeText(const QString &text)
{
    m_doc->requireTypable();
    deleteSelection();
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        insertPlain(text.mid(from, i - from));
        splitParagraph();
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        from = i + 1;
    }
    // A line without breaks goes in as it is, its text shared.
    insertPlain(from == 0 ? text : text.mid(from));
}

void Selection::TypeParagraph()
{
    m_doc->requireTypable();
    deleteSelection();
    splitParagraph();
}

void Selection::InsertBreak(int type)
{
    m_doc->requireTypable();
    deleteSelection();
    if (type == wdLineBreak) {
        insertPlain(QStringLiteral("\v"));
    } else if (type == wdPageBreak) {
        // As Word does since 2013: the break closes a paragraph of its own and
        // typing goes on at the top of the next page.
        insertPlain(QStringLiteral("\f"));
        splitParagraph();
    } else {
        throw Error(QStringLiteral("Tipo de salto no admitido: %1").arg(type));
    }
}

int Selection::moveLines(int delta, int count, int extend)
{
    auto &paras = m_doc->paragraphs();
    const int last = int(paras.size()) - 1;
    Position from = m_active;
    if (from.para > last)
        from = Position{last, paras.back().length()};
    int moved = 0;
    int para = from.para;
    while (moved < count && para + delta >= 0 && para + delta <= last) {
        para += delta;
        ++moved;
    }
    const Position to{para, std::min(from.off, paras[size_t(para)].length())};
    if (extend == wdExtend) {
        m_active = to;
        m_typing = fontAt(startPos());
    } else {
        collapseTo(to);
    }
    return moved;
}

int Selection::MoveUp(int unit, int count, int extend)
{
    if (unit != wdLine)
        throw Error(QStringLiteral("Unidad no admitida por MoveUp: %1").arg(unit));
    return moveLines(-1, count, extend);
}

int Selection::MoveDown(int unit, int count, int extend)
{
    if (unit != wdLine)
        throw Error(QStringLiteral("Unidad no admitida por MoveDown: %1").arg(unit));
    return moveLines(1, count, extend);
}

int Selection::MoveRight(int unit, int count, int extend)
{
    if (unit != wdCharacter)
        throw Error(QStringLiteral("Unidad no admitida por MoveRight: %1").arg(unit));
    auto &paras = m_doc->paragraphs();
    const int last = int(paras.size()) - 1;
    int moved = 0;
    if (extend != wdExtend && !collapsed() && count > 0) {
        // Collapsing a selection to its end counts as the first move.
        collapseTo(endPos());
        ++moved;
    }
    Position p = m_active;
    int length = p.para <= last ? paras[size_t(p.para)].length() : 0;   // of p's paragraph
    while (moved < count) {
        if (p.para > last)
            break;
        if (p.off < length) {
            ++p.off;
        } else if (p.para < last) {
            p = Position{p.para + 1, 0};
            length = paras[size_t(p.para)].length();
        } else if (extend == wdExtend) {
            p = pastEnd();
        } else {
            break;
        }
        ++moved;
    }
    if (extend == wdExtend) {
        m_active = p;
        m_typing = fontAt(startPos());
    } else {
        collapseTo(p);
    }
    return moved;
}

int Selection::HomeKey(int unit, int extend)
{
    Position to;
    if (unit == wdLine)
        to = Position{std::min(m_active.para, int(m_doc->paragraphs().size()) - 1), 0};
    else if (unit != wdStory)
        throw Error(QStringLiteral("Unidad no admitida por HomeKey: %1").arg(unit));
    const bool moves = to != m_active;
    if (extend == wdExtend) {
        m_active = to;
        m_typing = fontAt(startPos());
    } else {
        collapseTo(to);
    }
    return moves ? 1 : 0;
}

QString Selection::Text() const
{
    auto &paras = m_doc->paragraphs();
    const Position a = startPos();
    const Position b = endPos();
    QString out;
    for (int i = a.para; i <= b.para && i < int(paras.size()); ++i) {
        const QString t = paras[size_t(i)].text();
        const int from = i == a.para ? a.off : 0;
        const int to = i == b.para ? b.off : int(t.size());
        out += t.mid(from, to - from);
        if (i < b.para)
            out += QLatin1Char('\r');
    }
    return out;
}

int Selection::Start() const
{
    auto &paras = m_doc->paragraphs();
    const Position a = startPos();
    int n = 0;
    for (int i = 0; i < a.para; ++i)
        n += paras[size_t(i)].length() + 1;
    return n + a.off;
}

int Selection::End() const
{
    auto &paras = m_doc->paragraphs();
    const Position b = endPos();
    int n = 0;
    for (int i = 0; i < b.para && i < int(paras.size()); ++i)
        n += paras[size_t(i)].length() + 1;
    return n + b.off;
}

void Selection::applyFont(const std::function<void(word::Font &)> &change)
{
    m_doc->requireTypable();
    auto &paras = m_doc->paragraphs();
    change(m_typing);
    if (collapsed()) {
        // In an empty paragraph the mark takes the formatting too.
        Paragraph &p = paras[size_t(std::min(m_active.para, int(paras.size()) - 1))];
        if (p.length() == 0)
            change(p.markFont);
        return;
    }
    const Position a = startPos();
    const Position b = endPos();
    for (int i = a.para; i <= b.para && i < int(paras.size()); ++i) {
        Paragraph &p = paras[size_t(i)];
        const int from = i == a.para ? a.off : 0;
        const int to = i == b.para ? b.off : p.length();
        if (to > from) {
            const int s = splitAt(p, from);
            const int e = splitAt(p, to);
            for (int k = s; k < e; ++k)
                change(p.runs[k].font);
            normalize(p);
        }
        if (i < b.para)
            change(p.markFont);
    }
    m_doc->touch();
}

QString SelectionFont::Name() const { return m_sel->m_typing.Name; }
double SelectionFont::Size() const { return m_sel->m_typing.Size; }
bool SelectionFont::Bold() const { return m_sel->m_typing.Bold; }
bool SelectionFont::Italic() const { return m_sel->m_typing.Italic; }
int SelectionFont::Underline() const { return m_sel->m_typing.Underline; }

void SelectionFont::setName(const QString &name)
{
    m_sel->applyFont([&](word::Font &f) { f.Name = name; });
}

void SelectionFont::setSize(double points)
{
    if (!(points >= 1 && points <= 1638))
        throw Error(QStringLiteral("Tamaño de fuente fuera de rango: %1").arg(points));
    const double rounded = qRound(points * 2) / 2.0; // Word keeps half points
    m_sel->applyFont([&](word::Font &f) { f.Size = rounded; });
}

void SelectionFont::setBold(bool on)
{
    m_sel->applyFont([&](word::Font &f) { f.Bold = on; });
}

void SelectionFont::setItalic(bool on)
{
    m_sel->applyFont([&](word::Font &f) { f.Italic = on; });
}

void SelectionFont::setUnderline(int underline)
{
    m_sel->applyFont([&](word::Font &f) { f.Underline = underline; });
}

// ---- Paragraphs ----

int Paragraphs::Count() const
{
    return int(m_doc->paragraphs().size());
}

const Paragraph &Paragraphs::Item(int index) const
{
    auto &paras = m_doc->paragraphs();
    if (index < 1 || index > int(paras.size()))
        throw Error(QStringLiteral("El párrafo %1 no existe.").arg(index));
    return paras[size_t(index - 1)];
}

const ParagraphFormat &ParagraphsFormat::first() const
{
    return m_doc->paragraphs().front().format;
}

void ParagraphsFormat::apply(const std::function<void(ParagraphFormat &)> &change)
{
    m_doc->requireTypable();
    for (Paragraph &p : m_doc->paragraphs())
        change(p.format);
    m_doc->touch();
}

double ParagraphsFormat::SpaceBefore() const { return first().SpaceBefore; }
bool ParagraphsFormat::SpaceBeforeAuto() const { return first().SpaceBeforeAuto; }
double ParagraphsFormat::SpaceAfter() const { return first().SpaceAfter; }
bool ParagraphsFormat::SpaceAfterAuto() const { return first().SpaceAfterAuto; }
double ParagraphsFormat::LineUnitBefore() const { return first().LineUnitBefore; }
double ParagraphsFormat::LineUnitAfter() const { return first().LineUnitAfter; }
double ParagraphsFormat::LineSpacing() const { return first().LineSpacing; }
int ParagraphsFormat::LineSpacingRule() const { return first().LineSpacingRule; }

void ParagraphsFormat::setSpaceBefore(double v) { apply([&](ParagraphFormat &f) { f.SpaceBefore = v; }); }
void ParagraphsFormat::setSpaceBeforeAuto(bool v) { apply([&](ParagraphFormat &f) { f.SpaceBeforeAuto = v; }); }
void ParagraphsFormat::setSpaceAfter(double v) { apply([&](ParagraphFormat &f) { f.SpaceAfter = v; }); }
void ParagraphsFormat::setSpaceAfterAuto(bool v) { apply([&](ParagraphFormat &f) { f.SpaceAfterAuto = v; }); }
void ParagraphsFormat::setLineUnitBefore(double v) { apply([&](ParagraphFormat &f) { f.LineUnitBefore = v; }); }
void ParagraphsFormat::setLineUnitAfter(double v) { apply([&](ParagraphFormat &f) { f.LineUnitAfter = v; }); }

void ParagraphsFormat::setLineSpacing(double v)
{
    apply([&](ParagraphFormat &f) {
        f.LineSpacing = v;
        if (f.LineSpacingRule == wdLineSpaceSingle || f.LineSpacingRule == wdLineSpace1pt5
            || f.LineSpacingRule == wdLineSpaceDouble)
            f.LineSpacingRule = wdLineSpaceMultiple;
    });
}

void ParagraphsFormat::setLineSpacingRule(int rule)
{
    apply([&](ParagraphFormat &f) {
        f.LineSpacingRule = rule;
        if (rule == wdLineSpaceSingle)
            f.LineSpacing = 12;
        else if (rule == wdLineSpace1pt5)
            f.LineSpacing = 18;
        else if (rule == wdLineSpaceDouble)
            f.LineSpacing = 24;
    });
}

// ---- Find and Range ----

bool Find::Execute(const QString &findText, const QString &replaceWith, int replace)
{
    if (replace != wdReplaceNone && replace != wdReplaceOne && replace != wdReplaceAll)
        throw Error(QStringLiteral("Modo de reemplazo no válido: %1").arg(replace));
    return m_doc->findReplace(findText, replaceWith, replace, MatchCase);
}

QString Range::Text() const
{
    QStringList lines;
    for (const Paragraph &p : m_doc->paragraphs())
        lines << p.text();
    return lines.join(QLatin1Char('\r')) + QLatin1Char('\r');
}

// ---- Document ----

Document::Document(Application *app)
    : m_app(app), m_selection(std::make_unique<word::Selection>(this))
{
    m_paras.emplace_back();
    Font normal;
    normal.Name = QStringLiteral("Calibri");
    normal.Size = 11;
    m_paras.back().markFont = normal;
    m_selection->reset();
}

Document::~Document() = default;

void Document::ensureOpen() const
{
    if (m_closed)
        throw Error(QStringLiteral("El documento ya fue cerrado."));
}

void Document::requireTypable() const
{
    ensureOpen();
    if (m_package)
        throw Error(QStringLiteral("Un documento abierto de un archivo sólo admite buscar y reemplazar."));
}

word::PageSetup &Document::PageSetup()
{
    ensureOpen();
    return m_pageSetup;
}

word::Selection &Document::Selection()
{
    paragraphs();
    return *m_selection;
}

void Document::rereadParagraphs()
{
    m_parasStale = false;
    m_paras = readParagraphs(m_package->body(), m_package->styles());
    if (m_selectionFresh) {
        m_selectionFresh = false;
        m_selection->reset();
    } else {
        m_selection->clamp();
    }
}

void Document::Activate()
{
    ensureOpen();
    if (m_app)
        m_app->setActiveDocument(this);
}

void Document::Select()
{
    Activate();
    m_selection->selectWholeStory();
}

bool Document::findReplace(const QString &findText, const QString &replaceWith, int replace,
                           bool matchCase)
{
    ensureOpen();
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool doReplace = replace != wdReplaceNone;
    const bool all = replace == wdReplaceAll;
    int found = 0;
    if (m_package) {
        if (m_storyText.empty())
            for (pugi::xml_document *story : m_package->stories())
                m_storyText.push_back(indexPart(story->document_element()));
        for (const PartText &story : m_storyText) {
            found += replaceInPart(story, findText, replaceWith, doReplace, all, cs);
            if (found > 0 && !all)
                break;
        }
        if (found > 0 && doReplace)
            m_parasStale = true;
    } else {
        for (Paragraph &p : m_paras) {
            std::vector<TextPiece> pieces;
            for (const Run &r : p.runs)
                pieces.push_back({r.Text, true});
            const int n = replaceInPieces(pieces, findText, xmlSafe(replaceWith), doReplace, all, cs);
            if (n > 0 && doReplace) {
                for (int i = 0; i < p.runs.size(); ++i)
                    p.runs[i].Text = pieces[size_t(i)].text;
                normalize(p);
            }
            found += n;
            if (found > 0 && !all)
                break;
        }
        if (found > 0 && doReplace)
            m_selection->clamp();
    }
    if (found > 0 && doReplace)
        touch();
    return found > 0;
}

QByteArray Document::toDocx()
{
    ensureOpen();
    const word::PageSetup &ps = m_pageSetup;
    const bool sane = ps.PageWidth > 0 && ps.PageHeight > 0 && ps.LeftMargin >= 0 && ps.RightMargin >= 0
        && ps.Gutter >= 0 && ps.HeaderDistance >= 0 && ps.FooterDistance >= 0
        && ps.LeftMargin + ps.RightMargin + ps.Gutter < ps.PageWidth
        && std::abs(ps.TopMargin) + std::abs(ps.BottomMargin) < ps.PageHeight;
    if (!sane)
        throw Error(QStringLiteral("La configuración de página no es válida: los márgenes no caben en la hoja."));
    if (m_package) {
        if (!(m_pageSetup == m_pageSetupRead))
            updatePageSetup(m_package->body(), m_pageSetup);
        return m_package->save();
    }
    if (!m_spill)
        return zipEntries(writeDocx(m_paras, m_pageSetup));
    // The main part is the spilled file with the rest and the closing tags for the
    // time of the zipping; then the file is cut back to what was spilled.
    m_spill->flush();
    const qint64 spilled = m_spill->size();
    QByteArray rest;
    TypedStyles styles = m_typedStyles;
    appendParagraphsXml(rest, m_paras.data(), m_paras.data() + m_paras.size(), styles);
    rest += documentXmlTail(m_pageSetup);
    const auto cutBack = [&] {
        m_spill->flush();
        m_spill->resize(spilled);
        m_spill->seek(spilled);
    };
    if (!m_spill->seek(spilled) || m_spill->write(rest) != rest.size() || !m_spill->flush()) {
        cutBack();
        throw Error(QStringLiteral("No se pudo escribir el documento en %1: %2").arg(m_spill->fileName(), m_spill->errorString()));
    }
    QByteArray bytes;
    try {
        bytes = zipEntries(writeDocx(styles), {{QStringLiteral("word/document.xml"), m_spill->fileName()}});
    } catch (...) {
        cutBack();
        throw;
    }
    cutBack();
    return bytes;
}

void Document::SpillTypedParagraphs()
{
    requireTypable();
    const int count = std::min(m_selection->firstParagraph(), int(m_paras.size()) - 1);
    if (count <= 0)
        return;
    if (!m_spill) {
        m_spill = std::make_unique<QTemporaryFile>();
        if (!m_spill->open() || m_spill->write(documentXmlHead()) < 0) {
            const QString why = m_spill->errorString();
            m_spill.reset();
            throw Error(QStringLiteral("No se pudo crear el archivo temporal del documento: %1").arg(why));
        }
        m_typedStyles = TypedStyles::of(m_paras, m_pageSetup);
    }
    QByteArray xml;
    xml.reserve(qsizetype(count) * 200);   // about what a typed line takes
    appendParagraphsXml(xml, m_paras.data(), m_paras.data() + count, m_typedStyles);
    if (m_spill->write(xml) != xml.size())
        throw Error(QStringLiteral("No se pudo escribir el documento en %1: %2").arg(m_spill->fileName(), m_spill->errorString()));
    m_paras.erase(m_paras.begin(), m_paras.begin() + count);
    m_selection->dropParagraphs(count);
    m_spilledParas += count;
}

QString Document::writeFile(const QString &path, bool asNew)
{
    const QByteArray bytes = toDocx();
    QString why;
    const QString written = asNew ? files::writeWholeAsNew(path, bytes, &why)
                                  : (files::writeWhole(path, bytes, &why) ? path : QString());
    if (written.isEmpty())
        throw Error(QStringLiteral("No se pudo guardar el documento %1: %2.").arg(path, why));
    m_path = QFileInfo(written).absoluteFilePath();
    m_saved = true;
    m_pageSetupRead = m_pageSetup;
    return m_path;
}

void Document::Save()
{
    ensureOpen();
    if (m_path.isEmpty())
        throw Error(QStringLiteral("El documento no tiene nombre todavía; use SaveAs."));
    writeFile(m_path);
}

void Document::SaveAs(const QString &path)
{
    ensureOpen();
    writeFile(path);
}

QString Document::SaveAsNew(const QString &path)
{
    ensureOpen();
    return writeFile(path, true);
}

void Document::Close()
{
    ensureOpen();
    m_closed = true;
    if (m_app)
        m_app->documentClosed(this);
}

void Document::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se pudo abrir el documento %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xD0\xCF\x11\xE0"))
        throw Error(QStringLiteral("%1 está en el formato antiguo .doc, que no se lee; guárdelo como .docx.")
                        .arg(QFileInfo(path).fileName()));
    m_package = DocxPackage::read(bytes, QFileInfo(path).fileName());
    m_pageSetup = m_pageSetupRead = readPageSetup(m_package->body());
    packageTaken();
    m_path = QFileInfo(path).absoluteFilePath();
}

void Document::loadCopy(Document &model)
{
    model.ensureOpen();
    if (model.m_package) {
        m_package = model.m_package->copy();
        m_pageSetup = model.m_pageSetup;
        m_pageSetupRead = model.m_pageSetupRead;
    } else {
        m_package = DocxPackage::read(model.toDocx(), model.m_path.isEmpty() ? QStringLiteral("modelo") : QFileInfo(model.m_path).fileName());
        m_pageSetup = m_pageSetupRead = readPageSetup(m_package->body());
    }
    packageTaken();
    m_path.clear();
}

void Document::packageTaken()
{
    // Read when first looked at: a document only searched and saved never needs them.
    m_paras.clear();
    m_parasStale = true;
    m_selectionFresh = true;
    m_storyText.clear();
    m_saved = true;
}

} // namespace word
