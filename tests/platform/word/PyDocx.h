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

// Dumps paragraphs with their runs, table cells, headers, footers and the
// first section's page setup (lengths in points) as JSON.
inline const char *kDumpDocx = R"PY(
import sys, json, docx
d = docx.Document(sys.argv[1])
def pt(x):
    return None if x is None else round(x.pt, 2)
def runs(p):
    out = []
    for r in p.runs:
        out.append({'t': r.text, 'b': r.bold, 'i': r.italic,
                    'u': None if r.underline is None else bool(r.underline),
                    'f': r.font.name, 's': pt(r.font.size),
                    'pb': bool(r._r.xpath('./w:br[@w:type="page"]'))})
    return out
def pf(p):
    f = p.paragraph_format
    return {'before': pt(f.space_before), 'after': pt(f.space_after)}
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
