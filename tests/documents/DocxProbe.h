#pragma once

// Presses "Generar Reporte" of a window that types a Word document and reads
// the saved .docx back with python-docx, a reader we did not write.

#include "PyDocx.h"
#include "WindowHarness.h"
#include "platform/word/HandOver.h"

#include <QJsonArray>

struct DocxProbe
{
    QStringList handedOver;
    QJsonObject doc;
    QString error;

    DocxProbe()
    {
        word::setDocumentOpener([this](const QString &path) { handedOver << path; });
    }
    ~DocxProbe() { word::setDocumentOpener({}); }
    DocxProbe(const DocxProbe &) = delete;
    DocxProbe &operator=(const DocxProbe &) = delete;

    // Presses the window's run button (another one when named).
    bool run(WindowHarness &h, const QString &button = QStringLiteral("cmdDoReport"))
    {
        handedOver.clear();
        doc = {};
        if (!h.click(button))
            return false;
        if (!handedOver.isEmpty()) {
            const PyResult r = runPython(QString::fromUtf8(kDumpDocx), {handedOver.last()});
            if (!r.ok) {
                error = r.error;
                return false;
            }
            doc = r.json;
        }
        return true;
    }

    QJsonArray body() const { return doc[QStringLiteral("body")].toArray(); }
    QJsonObject section() const { return doc[QStringLiteral("section")].toObject(); }
    // The typed lines in order, as laid out (a line in columns of tabs with blanks where the
    // tabs take it), a page break written as "<page>".
    QStringList lines() const
    {
        QStringList out;
        for (const QJsonValue &p : body()) {
            const QJsonObject o = p.toObject();
            bool pageBreak = false;
            for (const QJsonValue &r : o[QStringLiteral("runs")].toArray())
                pageBreak = pageBreak || r.toObject()[QStringLiteral("pb")].toBool();
            if (pageBreak)
                out << QStringLiteral("<page>");
            const QString text = o[QStringLiteral("laid")].toString().remove(QLatin1Char('\n'));
            if (!pageBreak || !text.isEmpty())
                out << text;
        }
        return out;
    }
    // The bold italic stretches of the body, in order (a tab, which shows no text, parts them).
    QStringList emphasized() const
    {
        QStringList out;
        for (const QJsonValue &p : body())
            for (const QJsonValue &r : p.toObject()[QStringLiteral("runs")].toArray()) {
                const QJsonObject run = r.toObject();
                if (run[QStringLiteral("b")].toBool() && run[QStringLiteral("i")].toBool())
                    out << run[QStringLiteral("t")].toString().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
            }
        return out;
    }
    // Fonts and sizes of every run with text, as "name size".
    QSet<QString> fonts() const
    {
        QSet<QString> out;
        for (const QJsonValue &p : body())
            for (const QJsonValue &r : p.toObject()[QStringLiteral("runs")].toArray()) {
                const QJsonObject run = r.toObject();
                if (!run[QStringLiteral("t")].toString().isEmpty())
                    out << run[QStringLiteral("f")].toString() + QLatin1Char(' ')
                               + QString::number(run[QStringLiteral("s")].toDouble());
            }
        return out;
    }
};
