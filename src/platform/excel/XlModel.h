#pragma once

#include "XlFormula.h"
#include "XlStyle.h"

#include <QByteArray>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class XlApplication;
class XlWorkbook;
class XlWorksheet;
class XlRange;

// ---------------------------------------------------------------- storage

struct XlCellExtra
{
    std::optional<XlComment> comment;
    std::vector<XlFontRun> runs;
};

// A report's workbook holds millions of cells, so one is 16 bytes: a number, boolean or error in
// place, a text or a formula behind one pointer. The rare cell with a comment or font runs keeps
// its content in a box beside them.
class XlCell
{
    struct Text;
    struct Box;
    union {
        double m_num = 0;
        Text *m_text;
        XlFormula *m_formula;
        Box *m_box;
    };

public:
    uint32_t style = 0;
    bool used = false;   // holds a value, a formula or a format of its own

    XlCell() = default;
    ~XlCell() { release(); }
    XlCell(XlCell &&o) noexcept;
    XlCell &operator=(XlCell &&o) noexcept;
    XlCell(const XlCell &o) { *this = o; }
    XlCell &operator=(const XlCell &o);

    bool hasContent() const { return formula() || valueType() != XlValue::Type::Empty; }
    // The constant held; a formula cell holds none.
    XlValue value() const;
    XlValue::Type valueType() const;
    double number() const { return m_kind == Kind::Boxed ? value().number() : m_num; }   // numbers, dates, booleans
    QString text() const;
    QStringView textView() const;   // valid while the cell is unchanged
    void setValue(const XlValue &v);                  // drops a formula
    const XlFormula *formula() const;
    XlFormula *formula();
    void setFormula(std::unique_ptr<XlFormula> f);    // drops the value
    void clearContent() { setValue(XlValue()); }
    const XlCellExtra *extra() const;
    XlCellExtra &extraRef();                          // made when first needed

private:
    enum class Kind : unsigned char { Empty, Number, Date, Bool, Error, Text, Formula, Boxed };
    void release();
    Kind m_kind = Kind::Empty;
    XlError m_err = XlError::Value;
};
static_assert(sizeof(XlCell) == 16, "a cell stays 16 bytes");

// A row height that follows the row's content, as after AutoFit, even where the
// sheet has a default row height of its own.
inline constexpr double kRowFitted = -2;

struct XlRowData
{
    std::vector<XlCell> cells;   // index = column - 1
    double height = -1;          // points; -1 = default; kRowFitted = fitted to its content (AutoFit)
    bool hidden = false;
    bool hasStyle = false;
    uint32_t style = 0;
};

struct XlColumnData
{
    double width = -1;           // characters; -1 = default
    bool hidden = false;
    bool hasStyle = false;
    uint32_t style = 0;
};

struct XlPageSetup
{
    QString printTitleRows;
    QString printTitleColumns;
    QString printArea;
    int orientation = Xl::Portrait;
    int paperSize = Xl::PaperLetter;
    double leftMargin = 50.4, rightMargin = 50.4, topMargin = 54, bottomMargin = 54;   // points
    double headerMargin = 21.6, footerMargin = 21.6;
    int zoom = 100;              // 0 = off (fit to pages instead)
    int fitToPagesWide = 1, fitToPagesTall = 1;   // 0 = no limit
    bool centerHorizontally = false, centerVertically = false;
    bool printGridlines = false;
    QString leftHeader, centerHeader, rightHeader, leftFooter, centerFooter, rightFooter;
};

struct XlPicture
{
    QString path;
    // The picture's bytes, read when it is added: the saved workbook does not depend on the
    // file still being there.
    QByteArray data;
    int pixelWidth = 0, pixelHeight = 0;
    double dpiX = 96, dpiY = 96;       // as the file states it
    int row = 1, col = 1;
    double xOffset = 0, yOffset = 0;   // pixels inside the cell
    double xScale = 1, yScale = 1;
    bool aspectLocked = true;          // Shape.LockAspectRatio, as Excel inserts a picture
    // Shape.Width / Shape.Height in points with the aspect ratio unlocked: stretched to them.
    void setSize(double widthPoints, double heightPoints);
};

// ---------------------------------------------------------------- proxies

class XlFont
{
public:
    explicit XlFont(const XlRange &r);
    QString name() const;
    void setName(const QString &v);
    double size() const;
    void setSize(double v);
    bool bold() const;
    void setBold(bool v);
    bool italic() const;
    void setItalic(bool v);
    int underline() const;
    void setUnderline(int v);             // Xl::None, Xl::UnderlineSingle, Xl::UnderlineDouble
    int colorIndex() const;
    void setColorIndex(int v);
    long color() const;
    void setColor(long v);

private:
    std::unique_ptr<XlRange> m_r;
};

class XlInterior
{
public:
    explicit XlInterior(const XlRange &r);
    int colorIndex() const;
    void setColorIndex(int v);
    long color() const;
    void setColor(long v);
    int pattern() const;
    void setPattern(int v);
    int patternColorIndex() const;
    void setPatternColorIndex(int v);

private:
    std::unique_ptr<XlRange> m_r;
};

class XlBorder
{
public:
    XlBorder(const XlRange &r, int edge);   // edge 0 = every edge and inside line
    int lineStyle() const;
    void setLineStyle(int v);
    int weight() const;
    void setWeight(int v);
    int colorIndex() const;
    void setColorIndex(int v);
    void setColor(long v);
    // setLineStyle, setWeight and setColorIndex at once.
    void setLine(int style, int weight, int colorIndex);

private:
    std::unique_ptr<XlRange> m_r;
    int m_edge;
};

class XlCharacters
{
public:
    XlCharacters(const XlRange &r, int start, int length);
    void setBold(bool v);
    void setItalic(bool v);
    void setSize(double v);
    void setColorIndex(int v);
    void setUnderline(int v);
    void setName(const QString &v);
    QString text() const;

private:
    void add(const std::function<void(XlFontRun &)> &fn);
    std::unique_ptr<XlRange> m_r;
    int m_start, m_length;
};

class XlCommentRef
{
public:
    XlCommentRef(XlWorksheet *ws, int row, int col) : m_ws(ws), m_row(row), m_col(col) {}
    QString text() const;
    void setText(const QString &t);
    bool visible() const;
    void setVisible(bool v);
    bool autoSize() const;
    void setAutoSize(bool v);     // Shape.TextFrame.AutoSize
    void remove();

private:
    XlComment &c() const;
    XlWorksheet *m_ws;
    int m_row, m_col;
};

// ---------------------------------------------------------------- range

class XlRange
{
public:
    XlRange(XlWorksheet *ws, const XlArea &a);
    XlWorksheet *worksheet() const { return m_ws; }
    const XlArea &area() const { return m_a; }
    int row() const { return m_a.r1; }
    int column() const { return m_a.c1; }
    int rowsCount() const { return m_a.rows(); }
    int columnsCount() const { return m_a.cols(); }
    QString address(bool absolute = true) const;
    bool isEntireRows() const;
    bool isEntireColumns() const;

    XlRange cells(int row, int col) const;          // relative to this range, from 1
    XlRange entireRow() const;
    XlRange entireColumn() const;
    XlRange resize(int rows, int cols) const;
    XlRange offset(int rows, int cols) const;
    XlRange mergeArea() const;

    // Value of the top-left cell (formula cells evaluated). Throws for a formula the engine
    // does not compute.
    XlValue value() const;
    // Sets every cell; text is read as a typed entry ("=..." a formula, "12" a number,
    // "2024/01/31" a date) unless the cell's format is "@"; an empty text clears the cell.
    void setValue(const XlValue &v);
    QString formula() const;
    void setFormula(const QString &f);
    QString formulaR1C1() const;
    void setFormulaR1C1(const QString &f);
    bool hasFormula() const;
    QString text() const;                            // as displayed through the number format

    QString numberFormat() const;
    void setNumberFormat(const QString &f);
    XlFont font() const { return XlFont(*this); }
    XlInterior interior() const { return XlInterior(*this); }
    XlBorder borders(int edge) const { return XlBorder(*this, edge); }
    XlBorder borders() const { return XlBorder(*this, 0); }
    XlCharacters characters(int start, int length) const { return XlCharacters(*this, start, length); }

    int horizontalAlignment() const;
    void setHorizontalAlignment(int v);
    int verticalAlignment() const;
    void setVerticalAlignment(int v);
    bool wrapText() const;
    void setWrapText(bool v);
    bool shrinkToFit() const;
    void setShrinkToFit(bool v);
    int indentLevel() const;
    void setIndentLevel(int v);
    bool locked() const;
    void setLocked(bool v);
    bool formulaHidden() const;
    void setFormulaHidden(bool v);
    bool mergeCells() const;
    void setMergeCells(bool v);
    void merge() { setMergeCells(true); }
    void unMerge() { setMergeCells(false); }

    double columnWidth() const;
    void setColumnWidth(double w);
    // Range.Width / Range.Height: points from the left edge of the first column to the right
    // edge of the last (hidden columns count 0), and the same down the rows.
    double width() const;
    double height() const;
    double rowHeight() const;
    void setRowHeight(double h);
    bool hidden() const;
    void setHidden(bool v);
    void autoFit();

    XlCommentRef addComment(const QString &text = QString());
    std::optional<XlCommentRef> comment() const;
    void clearComments();

    void select();
    void activate();
    void copy();                                     // to the application's clipboard
    void copy(const XlRange &destination);
    void pasteSpecialAll();                          // paste the clipboard here
    void insert(int shift = Xl::ShiftDown);
    void remove(int shift = Xl::ShiftUp);            // Range.Delete
    void clearContents();
    void clearFormats();
    void clear();

private:
    friend class XlFont;
    friend class XlInterior;
    friend class XlBorder;
    friend class XlCharacters;
    void fill(const XlFormula &parsed, const QString &f);
    XlWorksheet *m_ws;
    XlArea m_a;
};

// ---------------------------------------------------------------- sheet

class XlHPageBreaks
{
public:
    explicit XlHPageBreaks(XlWorksheet *ws) : m_ws(ws) {}
    // Manual and automatic breaks, as Excel counts them once the sheet is paginated.
    int count() const;
    int manualCount() const;
    void add(const XlRange &before);
    int location(int index) const;                   // row before which break index (1-based) falls
    void reset();

private:
    XlWorksheet *m_ws;
};

// The options of Worksheet.Protect beyond the password: what stays protected
// and what the user may still do on the protected sheet.
struct XlSheetProtection
{
    bool drawingObjects = true;
    bool scenarios = true;
    bool allowFormattingCells = false;
    bool allowFormattingColumns = false;
    bool allowInsertingRows = false;
    bool allowDeletingRows = false;
};

class XlWorksheet
{
public:
    XlWorksheet(XlWorkbook *book, const QString &name);
    XlWorkbook *workbook() const { return m_book; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    int index() const;

    XlRange range(const QString &address);
    XlRange range(const XlRange &a, const XlRange &b);
    XlRange cells(int row, int col);
    XlRange cells();                                 // every cell
    XlRange rows(int row);
    XlRange rows(const QString &address);            // "5:7"
    XlRange columns(int col);
    XlRange columns(const QString &address);         // "B:D"
    XlRange usedRange();

    XlPageSetup &pageSetup() { return m_page; }
    const XlPageSetup &pageSetup() const { return m_page; }
    XlHPageBreaks hPageBreaks() { return XlHPageBreaks(this); }
    void protect(const QString &password = QString());
    void protect(const QString &password, const XlSheetProtection &options);
    const XlSheetProtection &protection() const { return m_protection; }
    void unprotect(const QString &password = QString());
    bool protectContents() const { return m_protected; }
    XlPicture &addPicture(const QString &path, int row, int col);
    // A picture made in memory (PNG, JPEG, GIF or BMP bytes); `name` stands for it in messages.
    XlPicture &addPicture(const QByteArray &data, const QString &name, int row, int col);
    const std::vector<XlPicture> &pictures() const { return m_pictures; }

    void activate();
    void select() { activate(); }
    void remove();                                   // Worksheet.Delete
    // Before or after a sheet of the same book; with neither, into a new workbook (as Excel).
    XlWorksheet *copy(XlWorksheet *before = nullptr, XlWorksheet *after = nullptr);
    // Takes the page setup, the columns and the sheet-wide format and row height of `from`
    // (same workbook), none of its cells: a further sheet that prints as `from` does.
    void copyLayout(const XlWorksheet &from);

    // Selection state of the sheet's window.
    XlArea selection() const { return m_selection; }
    int activeRow() const { return m_activeRow; }
    int activeCol() const { return m_activeCol; }
    int freezeRow() const { return m_freezeRow; }
    int freezeCol() const { return m_freezeCol; }
    void setFreeze(int row, int col) { m_freezeRow = row; m_freezeCol = col; }

    // ------------------------------------------------ storage access (file layers, range)
    const XlCell *cellAt(int row, int col) const;
    XlCell &cellRef(int row, int col);               // creates the cell with its inherited style
    const std::vector<XlRowData> &rowData() const { return m_rows; }
    std::vector<XlRowData> &rowData() { return m_rows; }
    const std::map<int, XlColumnData> &columnData() const { return m_cols; }
    std::map<int, XlColumnData> &columnData() { return m_cols; }
    const std::vector<XlArea> &merges() const { return m_merges; }
    std::vector<XlArea> &merges() { return m_merges; }
    const std::vector<int> &pageBreaks() const { return m_breaks; }
    std::vector<int> &pageBreaks() { return m_breaks; }
    const QString &protectPassword() const { return m_password; }
    // Points that every row without a height of its own has (Cells.RowHeight); -1: none.
    double defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(double h) { m_defaultRowHeight = h; }
    bool hasSheetStyle() const { return m_hasSheetStyle; }
    uint32_t sheetStyle() const { return m_sheetStyle; }
    uint32_t effectiveStyle(int row, int col) const;
    const XlStyle &styleAt(int row, int col) const;
    XlArea usedArea() const;                         // r1 = 0 when empty

    XlValue computedValue(int row, int col);         // formula cells evaluated
    void setCellValue(int row, int col, const XlValue &v);
    void setCellFormula(int row, int col, std::unique_ptr<XlFormula> f);
    void clearCell(int row, int col);

    void applyStyle(const XlArea &a, const std::function<void(XlStyle &)> &fn);
    void applyBorder(const XlArea &a, int edge, const std::function<void(XlBorderLine &)> &fn);
    XlBorderLine borderAt(int row, int col, int edge) const;

    void insertRows(int at, int count);
    void deleteRows(int at, int count);
    void copyArea(const XlWorksheet &src, const XlArea &from, int toRow, int toCol);

    void setSelection(const XlArea &a, int activeRow, int activeCol);
    void setProtectedRaw(bool on, const QString &pw) { m_protected = on; m_password = pw; }

private:
    friend class XlWorkbook;
    XlWorkbook *m_book;
    QString m_name;
    std::vector<XlRowData> m_rows;
    std::map<int, XlColumnData> m_cols;
    double m_defaultRowHeight = -1;
    bool m_hasSheetStyle = false;
    uint32_t m_sheetStyle = 0;
    std::vector<XlArea> m_merges;
    std::vector<int> m_breaks;
    std::vector<XlPicture> m_pictures;
    XlPageSetup m_page;
    bool m_protected = false;
    QString m_password;
    XlSheetProtection m_protection;
    XlArea m_selection{1, 1, 1, 1};
    int m_activeRow = 1, m_activeCol = 1;
    int m_freezeRow = 0, m_freezeCol = 0;
};

// ---------------------------------------------------------------- workbook

class XlWorkbook
{
public:
    explicit XlWorkbook(XlApplication *app, int sheets = 1);
    ~XlWorkbook();
    XlApplication *application() const { return m_app; }

    int worksheetsCount() const { return int(m_sheets.size()); }
    XlWorksheet *worksheet(int index) const;          // 1-based; throws when out of range
    XlWorksheet *worksheet(const QString &name) const; // throws when missing
    XlWorksheet *findWorksheet(const QString &name) const;  // nullptr when missing
    XlWorksheet *addWorksheet(XlWorksheet *before = nullptr, XlWorksheet *after = nullptr);
    void deleteWorksheet(XlWorksheet *ws);
    XlWorksheet *copyWorksheet(XlWorksheet *ws, XlWorksheet *before, XlWorksheet *after);
    XlWorksheet *activeSheet() const { return m_active; }
    void setActiveSheet(XlWorksheet *ws);
    int indexOf(const XlWorksheet *ws) const;

    QString name() const;
    QString fullName() const { return m_path; }
    // Writes .xlsx; a path without extension, or with ".xls", gets ".xlsx". Returns the path
    // written. Throws XlException when the file cannot be written.
    QString saveAs(const QString &path);
    // The same for a workbook handed over: under that name only while it is free when the
    // workbook takes it, else the first free of "(2)", "(3)"... Returns the path it took.
    QString saveAsNew(const QString &path);
    void save();
    bool saved() const { return m_savedGeneration == m_generation; }
    void close();

    XlStyleTable &styles() { return m_styles; }
    const XlStyleTable &styles() const { return m_styles; }
    quint64 generation() const { return m_generation; }
    void touch() { ++m_generation; }
    void setPath(const QString &p) { m_path = p; }
    void markSaved() { m_savedGeneration = m_generation; }
    // Evaluation depth guard, shared by all sheets of the book.
    int evalDepth = 0;
    quint64 openedGeneration = 0;   // cached values from a file stay good until the first change

private:
    QString newSheetName() const;
    XlApplication *m_app;
    std::vector<std::unique_ptr<XlWorksheet>> m_sheets;
    XlWorksheet *m_active = nullptr;
    XlStyleTable m_styles;
    quint64 m_generation = 1;
    quint64 m_savedGeneration = 0;
    QString m_path;
};

// ---------------------------------------------------------------- application

class XlWindow
{
public:
    explicit XlWindow(XlApplication *app) : m_app(app) {}
    bool freezePanes() const;
    void setFreezePanes(bool on);

private:
    XlApplication *m_app;
};

class XlApplication
{
public:
    XlApplication();
    ~XlApplication();

    XlWorkbook *addWorkbook();                         // Workbooks.Add
    XlWorkbook *openWorkbook(const QString &path);     // Workbooks.Open; throws on a bad file
    int workbooksCount() const { return int(m_books.size()); }
    XlWorkbook *workbook(int index) const;             // 1-based
    void closeWorkbook(XlWorkbook *wb);
    XlWorkbook *activeWorkbook() const { return m_active; }
    void setActiveWorkbook(XlWorkbook *wb) { m_active = wb; }
    XlWorksheet *activeSheet() const;

    XlRange selection() const;                         // throws when no workbook is open
    XlRange activeCell() const;
    XlWindow activeWindow() { return XlWindow(this); }
    bool cutCopyMode() const { return m_clipboardSheet != nullptr; }
    void setCutCopyMode(bool on);
    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    bool displayAlerts = true;
    bool screenUpdating = true;
    int sheetsInNewWorkbook = 1;

    // Clipboard of Range.Copy.
    void setClipboard(XlWorksheet *ws, const XlArea &a) { m_clipboardSheet = ws; m_clipboardArea = a; }
    XlWorksheet *clipboardSheet() const { return m_clipboardSheet; }
    XlArea clipboardArea() const { return m_clipboardArea; }
    void forgetSheet(XlWorksheet *ws);

private:
    std::vector<std::unique_ptr<XlWorkbook>> m_books;
    XlWorkbook *m_active = nullptr;
    XlWorksheet *m_clipboardSheet = nullptr;
    XlArea m_clipboardArea;
    bool m_visible = false;
};
