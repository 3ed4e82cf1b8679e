#include "XlKeptBlanks.h"

#include "XlPackage.h"

#include <algorithm>

namespace {

constexpr std::string_view kPreserve = " xml:space=\"preserve\"";

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the elements `open` ("<name>", written without attributes, as libxlsxwriter writes these)
// of `xml`, from `from` on, have a text with a blank at an end: the places of the '>' of their
// opening tags. The texts hold no '<' (it is escaped), so each ends at the next one. `cut` is where
// the first element whose text does not end in `xml` begins (npos: none).
void findEdgeBlanks(std::string_view xml, std::string_view open, size_t from, std::vector<size_t> &at, size_t *cut = nullptr)
{
    for (size_t pos = xml.find(open, from); pos != std::string_view::npos; pos = xml.find(open, pos)) {
        const size_t text = pos + open.size();
        const size_t end = xml.find('<', text);
        if (end == std::string_view::npos) {
            if (cut) *cut = pos;
            return;
        }
        if (end > text && (blank(xml[text]) || blank(xml[end - 1]))) at.push_back(text - 1);
        pos = end;
    }
}

// `xml` into `out` with the attribute put in at the places `at` (in order).
void insertPreserve(std::string_view xml, const std::vector<size_t> &at, std::string &out)
{
    if (out.capacity() < out.size() + xml.size() + at.size() * kPreserve.size())
        out.reserve(out.size() + xml.size() + at.size() * kPreserve.size());
    size_t copied = 0;
    for (size_t p : at) {
        out.append(xml.substr(copied, p - copied));
        out.append(kPreserve);
        copied = p;
    }
    out.append(xml.substr(copied));
}

} // namespace

bool xlHasEdgeBlanks(std::string_view utf8)
{
    return !utf8.empty() && (blank(utf8.front()) || blank(utf8.back()));
}

void XlEdgeBlanksFilter::take(std::string_view chunk, std::string &out)
{
    std::string joined;
    std::string_view xml = chunk;
    if (!m_kept.empty()) {
        joined = std::move(m_kept);
        joined.append(chunk);
        xml = joined;
    }
    m_kept.clear();
    std::vector<size_t> at;
    size_t cut = std::string_view::npos;
    findEdgeBlanks(xml, "<v>", 0, at, &cut);
    if (cut == std::string_view::npos) {
        // The start of a "<v>" the next chunk completes.
        cut = xml.size();
        if (xml.size() >= 2 && xml.substr(xml.size() - 2) == "<v") cut -= 2;
        else if (!xml.empty() && xml.back() == '<') cut -= 1;
    }
    insertPreserve(xml.substr(0, cut), at, out);
    m_kept.assign(xml.substr(cut));
}

void XlEdgeBlanksFilter::finish(std::string &out)
{
    out.append(m_kept);
    m_kept.clear();
}

std::string xlKeepEdgeBlanks(std::string_view xml)
{
    std::string out;
    out.reserve(xml.size() + 4096);   // room for the headers' attributes too
    XlEdgeBlanksFilter cells;
    cells.take(xml, out);
    cells.finish(out);
    // The page's headers and footers follow the rows.
    const size_t rows = out.rfind("</sheetData>");
    const size_t tail = rows == std::string::npos ? 0 : rows;
    std::vector<size_t> at;
    for (std::string_view open : {"<oddHeader>", "<oddFooter>", "<evenHeader>", "<evenFooter>", "<firstHeader>", "<firstFooter>"})
        findEdgeBlanks(out, open, tail, at);
    // Near the end: put in where they are, the last first.
    std::sort(at.begin(), at.end());
    for (auto it = at.rbegin(); it != at.rend(); ++it) out.insert(*it, kPreserve);
    return out;
}

void xlKeepEdgeBlanks(XlPackage &pkg, const std::vector<int> &sheetNumbers)
{
    for (int n : sheetNumbers) {
        const std::string part = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
        std::string xml;
        if (!pkg.read(part, xml)) throw pkg.error(QStringLiteral("falta la hoja %1").arg(n));
        std::string kept = xlKeepEdgeBlanks(xml);
        xml = std::string();
        pkg.replace(part, std::move(kept));
    }
}
