#pragma once

// Where the program leaves a finished document open for the user: it is saved
// into the folder "Reportes" next to the program and given to the desktop's
// default application. Tests replace the opener and look at the file.

#include <QString>

#include <functional>

namespace word {

class Document;

using DocumentOpener = std::function<void(const QString &path)>;

// Replaces the opener (QDesktopServices by default); returns the one before.
// An empty function restores the default.
DocumentOpener setDocumentOpener(DocumentOpener opener);

// Saves `doc` as "<programFolder>/Reportes/<title> yyyyMMdd_HHmmss.docx"
// (a number is added when that name exists), hands it to the opener and
// returns the path. Throws word::Error when it cannot be saved.
QString HandOverDocument(Document &doc, const QString &programFolder, const QString &title);

} // namespace word
