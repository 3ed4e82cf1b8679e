#include "Application.h"

namespace word {

std::shared_ptr<Document> Documents::Add()
{
    auto doc = std::make_shared<Document>(m_app);
    m_app->adopt(doc);
    return doc;
}

std::shared_ptr<Document> Documents::Add(Document &model)
{
    auto doc = std::make_shared<Document>(m_app);
    doc->loadCopy(model);
    m_app->adopt(doc);
    return doc;
}

std::shared_ptr<Document> Documents::Open(const QString &path)
{
    auto doc = std::make_shared<Document>(m_app);
    doc->load(path);
    m_app->adopt(doc);
    return doc;
}

int Documents::Count() const
{
    return int(m_app->openDocuments().size());
}

std::shared_ptr<Document> Documents::Item(int index) const
{
    const auto &docs = m_app->openDocuments();
    if (index < 1 || index > int(docs.size()))
        throw Error(QStringLiteral("El documento %1 no existe.").arg(index));
    return docs[size_t(index - 1)];
}

Application::~Application()
{
    for (const auto &doc : m_open)
        doc->detach();
}

void Application::adopt(const std::shared_ptr<Document> &doc)
{
    m_open.push_back(doc);
    m_active = doc.get();
}

void Application::setActiveDocument(Document *doc)
{
    m_active = doc;
}

void Application::documentClosed(Document *doc)
{
    // Detached first: the list may hold the document's last reference.
    doc->detach();
    std::erase_if(m_open, [&](const std::shared_ptr<Document> &d) { return d.get() == doc; });
    if (m_active == doc)
        m_active = m_open.empty() ? nullptr : m_open.back().get();
}

std::shared_ptr<Document> Application::ActiveDocument() const
{
    for (const auto &d : m_open)
        if (d.get() == m_active)
            return d;
    return nullptr;
}

word::Selection &Application::Selection()
{
    if (!m_active)
        throw Error(QStringLiteral("No hay ningún documento abierto en Word."));
    return m_active->Selection();
}

void Application::Quit()
{
    while (!m_open.empty()) {
        const std::shared_ptr<Document> doc = m_open.back();   // alive until its Close returns
        doc->Close();
    }
}

} // namespace word
