#pragma once

// Runs the Debian python with python-docx, a reader we did not write.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

struct PyResult
{
    bool ok = false;
    QString error;
    QJsonObject json;
};

inline PyResult runPython(const QString &script, const QStringList &args)
{
    QProcess proc;
    proc.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    PyResult r;
    if (!proc.waitForFinished(60000)) {
        r.error = QStringLiteral("python did not finish: ") + proc.errorString();
        return r;
    }
    const QByteArray out = proc.readAllStandardOutput();
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        r.error = QString::fromUtf8(proc.readAllStandardError());
        return r;
    }
    r.json = QJsonDocument::fromJson(out).object();
    r.ok = true;
    return r;
}

// Dumps paragraphs with their runs as they show (their own formatting or their styles'),
// table cells, headers, footers and the first section's page setup (lengths in points) as JSON.
// A paragraph with tabs is also laid out by the rules of tab stops as a line of a fixed-pitch
// font (every character 0.6 of its size wide, as in Courier New): a tab goes to the first stop
// past where the text stands; after a left stop the text starts there, before a right stop
// the text up to the next tab ends there. 'laid' is that line (blanks where nothing is),
// 'laidMarks' an x under each character in bold italics; a character off the grid of
// columns leaves 'laid' the paragraph's text.
inline const char *kDumpDocx = R"PY(
import sys, json, docx
from docx.oxml.ns import qn
from docx.enum.text import WD_TAB_ALIGNMENT
d = docx.Document(sys.argv[1])
def pt(x):
    return None if x is None else round(x.pt, 2)
# What a run or paragraph shows: its own formatting, else its style's and the styles that
# style is based on, else the paragraph style's, else the document defaults.
def chain(style):
    while style is not None:
        yield style
        style = style.base_style
dd = d.styles.element.find(qn('w:docDefaults'))
def default(path, attr):
    e = None if dd is None else dd.find('/'.join(qn(x) for x in path.split('/')))
    return None if e is None else e.get(qn(attr))
def shown(own, styles, get):
    v = get(own)
    for st in styles:
        if v is None:
            v = get(st)
    return v
def runs(p):
    out = []
    for r in p.runs:
        styles = list(chain(r.style)) + list(chain(p.style))
        fonts = [s.font for s in styles]
        size = shown(r.font, fonts, lambda f: f.size)
        name = shown(r.font, fonts, lambda f: f.name)
        if name is None:
            name = default('w:rPrDefault/w:rPr/w:rFonts', 'w:ascii')
        if size is None and default('w:rPrDefault/w:rPr/w:sz', 'w:val') is not None:
            size = docx.shared.Pt(int(default('w:rPrDefault/w:rPr/w:sz', 'w:val')) / 2)
        u = shown(r.font, fonts, lambda f: f.underline)
        out.append({'t': r.text, 'b': shown(r.font, fonts, lambda f: f.bold),
                    'i': shown(r.font, fonts, lambda f: f.italic),
                    'u': None if u is None else bool(u),
                    'f': name, 's': pt(size),
                    'pb': bool(r._r.xpath('./w:br[@w:type="page"]')),
                    'props': [] if r._r.rPr is None else [c.tag.split('}')[1] for c in r._r.rPr]})
    return out
def laid(p, rs):
    chars = [(c, bool(r['b']) and bool(r['i']), (r['s'] or 0) * 0.6) for r in rs for c in r['t']]
    if not any(c == '\t' for c, _, _ in chars):
        return p.text, ''
    stops = []
    for st in [p] + list(chain(p.style)):
        stops += [(t.position.pt, t.alignment) for t in st.paragraph_format.tab_stops]
    stops.sort()
    line, marks, pos = {}, {}, 0.0
    for k, (c, em, pitch) in enumerate(chars):
        if c == '\t':
            # Past the last stop of its own, the default stops every half inch.
            stop = next((s for s in stops if s[0] > pos + 0.01), ((pos // 36 + 1) * 36, WD_TAB_ALIGNMENT.LEFT))
            if stop[1] == WD_TAB_ALIGNMENT.RIGHT:
                width = 0
                while k + 1 + width < len(chars) and chars[k + 1 + width][0] != '\t':
                    width += 1
                pos = stop[0] - width * pitch
            else:
                pos = stop[0]
            continue
        col = round(pos / pitch)
        if abs(col * pitch - pos) > 0.01:
            return p.text, ''   # off the grid of columns: no line of a fixed-pitch font
        line[col] = c
        marks[col] = 'x' if em and c != ' ' else ' '
        pos += pitch
    # A tab at the end of the line takes it to its stop.
    end = max(max(line) + 1 if line else 0, round(pos / chars[-1][2]) if chars[-1][0] == '\t' else 0)
    return ''.join(line.get(i, ' ') for i in range(end)), ''.join(marks.get(i, ' ') for i in range(end)).rstrip()
def paragraph(p):
    rs = runs(p)
    line, marks = laid(p, rs)
    pPr = p._p.pPr
    return {'text': p.text, 'runs': rs, 'format': pf(p), 'laid': line, 'laidMarks': marks, 'style': p.style.name,
            'ownTabs': pPr is not None and pPr.find(qn('w:tabs')) is not None}
def pf(p):
    formats = [s.paragraph_format for s in chain(p.style)]
    def space(get, attr):
        v = shown(p.paragraph_format, formats, get)
        if v is None and default('w:pPrDefault/w:pPr/w:spacing', attr) is not None:
            v = docx.shared.Twips(int(default('w:pPrDefault/w:pPr/w:spacing', attr)))
        return pt(v)
    return {'before': space(lambda f: f.space_before, 'w:before'),
            'after': space(lambda f: f.space_after, 'w:after')}
s = d.sections[0]
print(json.dumps({
    'body': [paragraph(p) for p in d.paragraphs],
    'cells': [c.text for t in d.tables for row in t.rows for c in row.cells],
    'header': [p.text for p in s.header.paragraphs],
    'footer': [p.text for p in s.footer.paragraphs],
    'section': {'width': pt(s.page_width), 'height': pt(s.page_height),
                'orientation': int(s.orientation),
                'top': pt(s.top_margin), 'bottom': pt(s.bottom_margin),
                'left': pt(s.left_margin), 'right': pt(s.right_margin),
                'gutter': pt(s.gutter), 'header': pt(s.header_distance),
                'footer': pt(s.footer_distance)}}))
)PY";
