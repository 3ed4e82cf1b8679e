#pragma once

#include "XlTypes.h"

#include <functional>
#include <memory>
#include <vector>

// What a formula needs from the workbook while it is evaluated.
class XlEvalContext
{
public:
    virtual ~XlEvalContext() = default;
    // Sheet names are as written in the formula; empty means the formula's own sheet.
    // An unknown sheet gives #REF!.
    virtual XlValue cellValue(const QString &sheet, int row, int col) = 0;
    // Calls back for every cell in the area that holds a value or a formula, row by row.
    virtual void forEachCell(const QString &sheet, const XlArea &area,
                             const std::function<void(int row, int col, const XlValue &)> &fn) = 0;
    virtual bool sheetExists(const QString &sheet) = 0;
    virtual int hostRow() const = 0;
    virtual int hostCol() const = 0;
};

struct XlRefPart
{
    int row = 0;
    int col = 0;
    bool rowAbs = false;
    bool colAbs = false;
};

struct XlFNode
{
    enum class Kind : unsigned char { Number, Text, Bool, Error, Ref, Area, Unary, Binary, Percent, Paren, Func, Missing, Name };
    Kind kind = Kind::Missing;
    bool wholeCols = false;   // Area: B:B
    bool wholeRows = false;   // Area: 5:5
    bool refError = false;    // reference lost by a row delete or a shift off the sheet
    XlError err = XlError::Value;
    mutable unsigned char fn = 0;   // Func: which function, looked up on first evaluation (0 = not yet)
    double num = 0;
    QString text;             // number literal, string, operator, function or name
    QString sheet;            // Ref/Area on another sheet
    XlRefPart a, b;
    std::vector<XlFNode> kids;
};

// A parsed formula. References hold the cells they point at; relative flags only matter when
// the formula is copied to another cell or shown in R1C1 form. Copies share the parsed tree and
// keep only how far their relative references moved, so a formula filled down a column of a
// report costs a few bytes per row.
class XlFormula
{
public:
    // Text with or without the leading "=". Throws XlException on a syntax error.
    static std::unique_ptr<XlFormula> parseA1(const QString &text);
    // The same R1C1 text on another row (a row template) is not parsed again: the last trees
    // read are kept and moved to the new host.
    static std::unique_ptr<XlFormula> parseR1C1(const QString &text, int hostRow, int hostCol);
    // A formula kept as text only (read from a file in a form we do not parse); cached is the
    // file's value for it.
    static std::unique_ptr<XlFormula> unparsed(const QString &text, const XlValue &cached);

    QString toA1() const;                                  // with leading "="
    QString toR1C1(int hostRow, int hostCol) const;        // with leading "="
    std::unique_ptr<XlFormula> clone(int dRow = 0, int dCol = 0) const;
    // Does moving by dRow, dCol keep every reference on the sheet? A fill checks its far
    // corner once: a move that is clean there is clean for every cell of the fill.
    bool movesCleanly(int dRow, int dCol) const;
    // A copy moved by dRow, dCol that the caller knows moves cleanly.
    std::unique_ptr<XlFormula> cloneClean(int dRow, int dCol) const;

    // Rows inserted (count > 0) before row atRow, or deleted (count < 0) from atRow on, in
    // sheet targetSheet; hostSheet is the sheet the formula lives in.
    void adjustRows(const QString &hostSheet, const QString &targetSheet, int atRow, int count);

    // Sheets named in references; a reference to a sheet that is gone becomes #REF!, as Excel
    // rewrites it when the sheet is deleted.
    QStringList referencedSheets() const;
    void dropSheet(const QString &sheet);

    // Throws XlException for what the engine does not compute (unknown function or name).
    XlValue evaluate(XlEvalContext &ctx) const;

    bool isParsed() const { return m_parsed; }
    // The functions used, upper case; lets a caller tell what the engine does not know.
    QStringList unknownFunctions() const;

    // Evaluation cache, owned by the cell; the workbook's generation stamps it. A formula read
    // from a file holds the file's value here until it is evaluated.
    mutable quint64 cacheGeneration = 0;
    mutable XlValue cachedValue;
    mutable bool evaluating = false;

private:
    XlFNode &own();             // a tree of this formula's own, moved into place, before a change
    // Shared by the copies of this formula; never changed while shared. A formula kept as text
    // holds the text in the root's text.
    std::shared_ptr<XlFNode> m_root;
    int m_dRow = 0, m_dCol = 0; // how far relative references are moved from the tree's cells
    bool m_parsed = true;
};

// Text a user might type into a cell, read the way Excel reads a typed entry (number, percent,
// date, TRUE/FALSE). Returns false when it stays text. formatHint receives a number format the
// entry implies (dates), or stays empty.
bool xlParseTypedEntry(const QString &text, XlValue &out, QString &formatHint);
