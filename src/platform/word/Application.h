#pragma once

// The Word application as the program drives it: its documents, the
// selection of the active one, its options and unit conversions.

#include "Document.h"

#include <memory>
#include <vector>

namespace word {

class Application;

class Documents
{
public:
    explicit Documents(Application *app) : m_app(app) {}
    // A new blank document, which becomes the active one.
    std::shared_ptr<Document> Add();
    // A new unnamed document holding the model as it stands, as if it were saved and
    // opened; it becomes the active one. The model is read once for as many copies.
    std::shared_ptr<Document> Add(Document &model);
    // Opens a .docx (whatever its name ends with); a .doc fails.
    std::shared_ptr<Document> Open(const QString &path);
    int Count() const;
    std::shared_ptr<Document> Item(int index) const; // from 1

private:
    Application *m_app;
};

struct Options
{
    bool Overtype = false;
};

// Word's global object: conversions to points.
struct Global
{
    static double CentimetersToPoints(double cm) { return cm * 72.0 / 2.54; }
    static double InchesToPoints(double inches) { return inches * 72.0; }
};

class Application
{
public:
    Application() : m_documents(this) {}
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    word::Documents &Documents() { return m_documents; }
    // The selection of the active document; fails when no document is open.
    word::Selection &Selection();
    std::shared_ptr<Document> ActiveDocument() const;
    word::Options &Options() { return m_options; }
    bool Visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Closes every document without saving.
    void Quit();

    static double CentimetersToPoints(double cm) { return Global::CentimetersToPoints(cm); }
    static double InchesToPoints(double inches) { return Global::InchesToPoints(inches); }

    // For Documents and Document.
    void adopt(const std::shared_ptr<Document> &doc);
    void setActiveDocument(Document *doc);
    void documentClosed(Document *doc);
    const std::vector<std::shared_ptr<Document>> &openDocuments() const { return m_open; }

private:
    word::Documents m_documents;
    word::Options m_options;
    std::vector<std::shared_ptr<Document>> m_open;
    Document *m_active = nullptr;
    bool m_visible = false;
};

} // namespace word
