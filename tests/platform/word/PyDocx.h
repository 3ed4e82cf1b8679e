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
inline const char *kDumpDocx = R"PY(
import sys, json, docx
from docx.oxml.ns import qn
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
                    'pb': bool(r._r.xpath('./w:br[@w:type="page"]'))})
    return out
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
    'body': [{'text': p.text, 'runs': runs(p), 'format': pf(p)} for p in d.paragraphs],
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
