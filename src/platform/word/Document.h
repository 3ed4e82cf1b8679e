#pragma once

// A Word document as the program drives it: paragraphs of runs, page setup,
// the insertion point (Selection), find and replace, save as .docx.
//
// A document made with Documents.Add is typed into through its Selection and
// written from this model. A document opened from a .docx keeps its package
// as it was read; find and replace and page setup edit that package in place,
// so whatever else the file holds is saved back untouched.

#include "DocxWriter.h"
#include "WordTypes.h"

#include <QString>
#include <QTemporaryFile>

#include <functional>
#include <memory>
#include <vector>

namespace word {

class Application;
class Document;
class DocxPackage;
struct PartText;

// A place between characters: paragraph index and offset in its text.
// Offset == the paragraph's length is just before its mark.
struct Position
{
    int para = 0;
    int off = 0;
    auto operator<=>(const Position &) const = default;
};

class Selection;

// Font of the selection: reading gives the formatting at its start; setting
// formats the selected text, or what is typed next when nothing is selected.
class SelectionFont
{
public:
    explicit SelectionFont(Selection *selection) : m_sel(selection) {}
    QString Name() const;
    void setName(const QString &name);
    double Size() const;
    void setSize(double points);
    bool Bold() const;
    void setBold(bool on);
    bool Italic() const;
    void setItalic(bool on);
    int Underline() const;
    void setUnderline(int underline);

private:
    Selection *m_sel;
};

// The insertion point, or a stretch of text with an anchor and an active end.
// A "line" for MoveUp, MoveDown and HomeKey is one paragraph: the program
// types every line as its own paragraph, short enough to fit the page width.
class Selection
{
public:
    explicit Selection(Document *doc) : m_doc(doc) {}

    void TypeText(const QString &text);
    void TypeParagraph();
    void InsertBreak(int type = wdPageBreak);
    int MoveUp(int unit = wdLine, int count = 1, int extend = wdMove);
    int MoveDown(int unit = wdLine, int count = 1, int extend = wdMove);
    int MoveRight(int unit = wdCharacter, int count = 1, int extend = wdMove);
    int HomeKey(int unit = wdLine, int extend = wdMove);
    SelectionFont Font() { return SelectionFont(this); }

    QString Text() const;
    // Character offsets from the start of the document, paragraph marks counted.
    int Start() const;
    int End() const;

    // Used by Document.
    int firstParagraph() const { return startPos().para; }
    // The first count paragraphs left the model: positions move up with the rest.
    void dropParagraphs(int count);
    void selectWholeStory();
    void reset();
    // Keeps the selection inside the text after the document changed under it.
    void clamp();

private:
    friend class SelectionFont;
    Position startPos() const { return std::min(m_anchor, m_active); }
    Position endPos() const { return std::max(m_anchor, m_active); }
    bool collapsed() const { return m_anchor == m_active; }
    void collapseTo(Position p);
    void deleteSelection();
    void insertPlain(const QString &text);
    void splitParagraph();
    word::Font fontAt(Position p) const;
    void applyFont(const std::function<void(word::Font &)> &change);
    Position pastEnd() const;
    int moveLines(int delta, int count, int extend);

    Document *m_doc;
    Position m_anchor;
    Position m_active;
    word::Font m_typing;
};

class ParagraphsFormat
{
public:
    explicit ParagraphsFormat(Document *doc) : m_doc(doc) {}
    double SpaceBefore() const;
    void setSpaceBefore(double points);
    bool SpaceBeforeAuto() const;
    void setSpaceBeforeAuto(bool on);
    double SpaceAfter() const;
    void setSpaceAfter(double points);
    bool SpaceAfterAuto() const;
    void setSpaceAfterAuto(bool on);
    double LineUnitBefore() const;
    void setLineUnitBefore(double lines);
    double LineUnitAfter() const;
    void setLineUnitAfter(double lines);
    double LineSpacing() const;
    void setLineSpacing(double points);
    int LineSpacingRule() const;
    void setLineSpacingRule(int rule);

private:
    const ParagraphFormat &first() const;
    void apply(const std::function<void(ParagraphFormat &)> &change);
    Document *m_doc;
};

class Paragraphs
{
public:
    explicit Paragraphs(Document *doc) : m_doc(doc) {}
    int Count() const;
    const Paragraph &Item(int index) const; // from 1, as in Word
    ParagraphsFormat Format() { return ParagraphsFormat(m_doc); }

private:
    Document *m_doc;
};

// Literal find over the text of each paragraph, wherever its formatting runs
// break it. A replacement takes the formatting of the first character found.
// The document's Content searches the body and every header and footer.
class Find
{
public:
    explicit Find(Document *doc) : m_doc(doc) {}
    bool MatchCase = false;
    bool Execute(const QString &findText, const QString &replaceWith = QString(),
                 int replace = wdReplaceNone);

private:
    Document *m_doc;
};

class Range
{
public:
    explicit Range(Document *doc) : m_doc(doc), m_find(doc) {}
    QString Text() const;
    word::Find &Find() { return m_find; }

private:
    Document *m_doc;
    word::Find m_find;
};

class Document
{
public:
    Document(Application *app);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    word::PageSetup &PageSetup();
    word::Paragraphs Paragraphs() { return word::Paragraphs(this); }
    Range Content() { return Range(this); }
    word::Selection &Selection();
    void Activate();
    void Select();
    void Save();
    void SaveAs(const QString &path);
    // Saves a document handed over: under `path` only while that name is free when the document
    // takes it, else the first free of "(2)", "(3)"... Returns the path it took.
    QString SaveAsNew(const QString &path);
    void Close();
    QString FullName() const { return m_path; }
    bool Saved() const { return m_saved; }

    // The .docx bytes of the document as it stands.
    QByteArray toDocx();
    // A typed document of thousands of pages: the paragraphs before the one the
    // selection starts in are written out of the model into the document's main
    // part on disk, so that the model holds only what is still being typed.
    // Saving writes them all; Paragraphs, Content and Find see only the rest.
    void SpillTypedParagraphs();
    int spilledParagraphs() const { return m_spilledParas; }
    // Reads a .docx; fails on anything else (a .doc among them).
    void load(const QString &path);
    // Takes the model as it stands, as if it were saved and opened: unnamed, and
    // independent of the model from then on.
    void loadCopy(Document &model);

    // For the selection, the find and the writer.
    std::vector<Paragraph> &paragraphs()
    {
        ensureOpen();
        if (m_parasStale)
            rereadParagraphs();
        return m_paras;
    }
    bool fromFile() const { return m_package != nullptr; }
    void requireTypable() const;
    void ensureOpen() const;
    void touch() { m_saved = false; }
    bool findReplace(const QString &findText, const QString &replaceWith, int replace,
                     bool matchCase);
    Application *application() const { return m_app; }
    void detach() { m_app = nullptr; }

private:
    // The path written: `path`, or with `asNew` maybe a numbered one.
    QString writeFile(const QString &path, bool asNew = false);
    void rereadParagraphs();
    void packageTaken();

    Application *m_app;
    std::vector<Paragraph> m_paras;
    // A replacement in an opened file changed its XML: the paragraphs are read again when
    // next looked at, not after each of a run of replacements.
    bool m_parasStale = false;
    bool m_selectionFresh = false;   // the selection is set to the start at that reading
    std::vector<PartText> m_storyText;   // where the text of each story lies, found at the first search
    word::PageSetup m_pageSetup;
    word::PageSetup m_pageSetupRead;
    std::unique_ptr<word::Selection> m_selection;
    std::unique_ptr<DocxPackage> m_package;
    std::unique_ptr<QTemporaryFile> m_spill;   // head and spilled paragraphs of the main part
    TypedStyles m_typedStyles;                  // those the spilled paragraphs were written with
    int m_spilledParas = 0;
    QString m_path;
    bool m_saved = true;
    bool m_closed = false;
};

} // namespace word
