#pragma once

// A saved workbook printed as LibreOffice prints it: converted to PDF headless, the text of
// each page (pdftotext) and a page as a picture (pdftoppm). A program that paginates on its own
// measurements, not ours.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

struct PrintedWorkbook
{
    QString pdf;
    QStringList pages;   // the text of each page, in order
    QString error;

    static bool available()
    {
        for (const char *tool : {"soffice", "pdftotext", "pdftoppm"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return false;
        return true;
    }

    // Prints `xlsx` into `workDir` (its own LibreOffice profile there, so that runs side by side
    // do not share one).
    bool print(const QString &xlsx, const QString &workDir)
    {
        QProcess lo;
        lo.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + QDir(workDir).absoluteFilePath(QStringLiteral("lo-profile")),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                  workDir, xlsx});
        if (!lo.waitForFinished(900000)) {
            lo.kill();
            error = QStringLiteral("LibreOffice no terminó");
            return false;
        }
        pdf = QDir(workDir).filePath(QFileInfo(xlsx).completeBaseName() + QStringLiteral(".pdf"));
        if (!QFile::exists(pdf)) {
            error = QString::fromUtf8(lo.readAllStandardError() + lo.readAllStandardOutput());
            return false;
        }
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!text.waitForFinished(120000))
            return false;
        pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return true;
    }

    // Page n (1-based) at `dpi`.
    QImage page(int n, int dpi = 50) const
    {
        const QString prefix = QFileInfo(pdf).absolutePath() + QStringLiteral("/page");
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(n),
                                             QStringLiteral("-l"), QString::number(n), QStringLiteral("-r"), QString::number(dpi),
                                             QStringLiteral("-png"), pdf, prefix});
        if (!p.waitForFinished(60000))
            return QImage();
        return QImage(prefix + QStringLiteral(".png"));
    }

    // Pixels of a page picture within `tolerance` of a colour.
    static int pixelsOf(const QImage &image, QRgb colour, int tolerance = 12)
    {
        int count = 0;
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x)
                if (qAbs(qRed(line[x]) - qRed(colour)) <= tolerance && qAbs(qGreen(line[x]) - qGreen(colour)) <= tolerance
                    && qAbs(qBlue(line[x]) - qBlue(colour)) <= tolerance)
                    ++count;
        }
        return count;
    }
};
