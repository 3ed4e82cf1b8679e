#pragma once

// The RFC validation exchange with the tax authority: the working table of
// employees, the request file, the answer import and the tool's defaults file.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace validarfc {

// Stands in for an empty RFC, name or postal code in the request file.
inline constexpr char16_t kNoRfc[] = u"XAXX010101000";
inline constexpr char16_t kNoName[] = u"* Sin Nombre *";
inline constexpr char16_t kNoPostalCode[] = u"00000";

struct RequestRow {
    QString rfc;
    QString nombre;
    QString cp;
};

// "RFC_Validar_20240315_142501.txt" or "RFC_Tramite320_....txt".
QString RequestFileName(const QDateTime &now, bool tramite320);
// UTF-8 without a byte-order mark, every line ended by CR LF: "n|RFC|Nombre|CP",
// or the RFC alone for procedure 320.
QByteArray RequestFileBytes(const QList<RequestRow> &rows, bool tramite320);

// Order choices of the tool: captions and ORDER BY expressions, item for item.
QStringList OrderCaptions();
QStringList OrderExpressions();

// Employees per status: 0 not validated, 1 OK, 2 with error, 3 total.
using StatusCounts = std::array<int, 4>;

// The tool's global working table ("##Temp_Employee" + five digits) on gCnn and
// its current selection.
class WorkTable
{
public:
    WorkTable();
    ~WorkTable();
    WorkTable(const WorkTable &) = delete;
    WorkTable &operator=(const WorkTable &) = delete;

    // One row per employee whose status is not 'B', with its last validation.
    void Build();
    void Drop();
    const QString &name() const { return m_name; }

    // departmentId: -1 every department, 0 those without one; status: -1 every
    // status, else 0, 1 or 2; orderIndex into OrderExpressions().
    void Select(qint32 departmentId, int status, int orderIndex);
    const QString &selectionFilter() const { return m_filter; }
    const QString &selectionOrder() const { return m_order; }
    int SelectedCount() const;
    // The whole table, or the current selection.
    StatusCounts Counts(bool global) const;

    // Rows of the request file in the selection's order.
    QList<RequestRow> RequestRows() const;

private:
    QString m_name;
    QString m_filter;
    QString m_order;
    bool m_built = false;
};

struct WriteResult {
    bool ok = false;
    QString fileName;   // without the folder
    QString error;
};
// Told of each employee a step handles: its line number (from 1) and name.
using RowProgress = std::function<void(int line, const QString &name)>;

// Writes the request file of the selection into `folder`.
WriteResult GenerateSATFile(const WorkTable &table, const QString &folder, bool tramite320,
                            const QDateTime &now = QDateTime::currentDateTime(), const RowProgress &progress = {});

struct ImportResult {
    bool ok = false;
    int correct = 0;
    int wrong = 0;
    int badLine = 0;    // the line that made the file refused (0: none, or a selected employee unanswered)
    QString error;      // what was wrong, for the log window
};
// Reads the tax authority's answer for the current selection and stores every
// result in the working table and qzt.ValidaRFC, or nothing at all: a file that is
// missing, empty, of another layout or that leaves a selected employee unanswered
// changes nothing. A line answers the employee whose request fields it echoes (the
// RFC; the name and postal code where several share the RFC), in any order; lines
// for employees outside the selection are passed over.
// `checking` follows the line-by-line check; `storing` runs once the file was
// found to answer the selection, before anything is written.
struct ImportProgress {
    RowProgress checking;
    std::function<void()> storing;
};
ImportResult ImportSATFile(WorkTable &table, const QString &path, const ImportProgress &progress = {});

// "Defs_ValidaRFC.key" in the program folder.
struct Defaults {
    QString folder;
    int department = 0;
    int order = 0;
};
// Creates the file with three empty lines when it is missing.
Defaults LoadDefaults();
// False, with the reason in Spanish, when the file cannot be written.
bool SaveDefaults(const Defaults &defaults, QString *error = nullptr);

} // namespace validarfc
