#pragma once

// Values and plain data of the Word stand-in: the enumeration values the
// program passes (Word's own numbers), fonts, runs, paragraphs, page setup.

#include <QString>
#include <QVector>

#include <stdexcept>

namespace word {

// Word's enumeration values, as the program passes them.
enum WdUnits { wdCharacter = 1, wdWord = 2, wdLine = 5, wdStory = 6 };
enum WdMovementType { wdMove = 0, wdExtend = 1 };
enum WdUnderline { wdUnderlineNone = 0, wdUnderlineSingle = 1, wdUnderlineWords = 2,
                   wdUnderlineDouble = 3, wdUnderlineDotted = 4, wdUnderlineThick = 6 };
enum WdBreakType { wdLineBreak = 6, wdPageBreak = 7 };
enum WdReplace { wdReplaceNone = 0, wdReplaceOne = 1, wdReplaceAll = 2 };
enum WdOrientation { wdOrientPortrait = 0, wdOrientLandscape = 1 };
enum WdLineSpacing { wdLineSpaceSingle = 0, wdLineSpace1pt5 = 1, wdLineSpaceDouble = 2,
                     wdLineSpaceAtLeast = 3, wdLineSpaceExactly = 4, wdLineSpaceMultiple = 5 };
enum WdVerticalAlignment { wdAlignVerticalTop = 0, wdAlignVerticalCenter = 1,
                           wdAlignVerticalJustify = 2, wdAlignVerticalBottom = 3 };

// A failed automation call; the text is shown to the user as it stands.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    QString description() const { return m_description; }

private:
    QString m_description;
};

// Character formatting. A size of 0 and an empty name mean "not set" (read
// from a file whose run takes them from a style).
struct Font
{
    QString Name;
    double Size = 0;
    bool Bold = false;
    bool Italic = false;
    int Underline = wdUnderlineNone;

    bool operator==(const Font &) const = default;
};

// Text of one formatting. Inside text: '\t' a tab, '\v' a line break,
// '\f' a page break (Word's own characters for them).
struct Run
{
    QString Text;
    Font font;

    bool operator==(const Run &) const = default;
};

struct ParagraphFormat
{
    double SpaceBefore = 0;
    bool SpaceBeforeAuto = false;
    double SpaceAfter = 8;
    bool SpaceAfterAuto = false;
    double LineUnitBefore = 0;
    double LineUnitAfter = 0;
    // Points; with the multiple rule, 12 points stand for single spacing.
    double LineSpacing = 12.95;
    int LineSpacingRule = wdLineSpaceMultiple;

    bool operator==(const ParagraphFormat &) const = default;
};

struct Paragraph
{
    QVector<Run> runs;
    Font markFont; // formatting of the paragraph mark
    ParagraphFormat format;

    QString text() const;
    int length() const;

    bool operator==(const Paragraph &) const = default;
};

// Lengths in points, as Word's PageSetup keeps them.
struct PageSetup
{
    double PageWidth = 612;  // US Letter
    double PageHeight = 792;
    int Orientation = wdOrientPortrait;
    double TopMargin = 70.87;  // 2.5 cm
    double BottomMargin = 70.87;
    double LeftMargin = 85.04; // 3 cm
    double RightMargin = 85.04;
    double Gutter = 0;
    double HeaderDistance = 35.43; // 1.25 cm
    double FooterDistance = 35.43;

    // Kept as set; only the first four of these reach the saved file.
    int VerticalAlignment = wdAlignVerticalTop;
    bool DifferentFirstPageHeaderFooter = false;
    bool LineNumberingActive = false;
    int SectionStart = 2; // new page
    int FirstPageTray = 0;
    int OtherPagesTray = 0;
    bool OddAndEvenPagesHeaderFooter = false;
    bool SuppressEndnotes = false;
    bool MirrorMargins = false;
    bool TwoPagesOnOne = false;
    bool BookFoldPrinting = false;
    bool BookFoldRevPrinting = false;
    int BookFoldPrintingSheets = 1;
    int GutterPos = 0; // left

    bool operator==(const PageSetup &) const = default;

    // Word swaps width and height when the orientation changes.
    void setOrientation(int orientation);
};

} // namespace word
