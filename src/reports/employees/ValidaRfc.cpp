/*
 * Keeps an RFC validation status for every employee not in state 'B'. WorkTable copies them, with
 * their row in qzt.ValidaRFC, into a randomly named global temporary table; Select sets the filter
 * and order its later queries share, and those queries read the table Build creates.
 * GenerateSATFile writes the selected rows as a request file; ImportSATFile reads the answer file
 * back, pairs its lines with employees by RFC and, where needed, the echoed name and postal code,
 * then stores status 1 or 2 and a comment in both the work table and qzt.ValidaRFC. LoadDefaults
 * and SaveDefaults keep the folder, department and order in a three-line file.
 */
#include "ValidaRfc.h"

#include "CodePage.h"
#include "Globals.h"
#include "SqlText.h"
#include "TempTables.h"
#include "Transaction.h"
#include "TextFile.h"
#include "WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace validarfc {

namespace {

// An answer line holding this text, in any case, is stored as status 1; any other answer line gets
// status 2.
const QString kAnswerMark = QStringLiteral("Y SUSCEPTIBLE DE RECIBIR FACTURAS");
const QString kDefaultsName = QStringLiteral("Defs_ValidaRFC.key");

// The request file and the import both use this placeholder for an empty RFC, so both key
// employees the same way.
QString orNoRfc(const QString &rfc) { return rfc.isEmpty() ? QString::fromUtf16(kNoRfc) : rfc; }

} // namespace

QString RequestFileName(const QDateTime &now, bool tramite320)
{
    return QStringLiteral("RFC_") + (tramite320 ? QStringLiteral("Tramite320") : QStringLiteral("Validar"))
           + QLatin1Char('_') + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".txt");
}

QByteArray RequestFileBytes(const QList<RequestRow> &rows, bool tramite320)
{
    // Tramite320 lines carry only the RFC. Other lines are "n|RFC|name|CP" with a 1-based n and
    // placeholders for empty fields. For example, a second row with no RFC becomes "2|" plus
    // kNoRfc, then "|name|CP". Every line, the last included, ends in CRLF, and the text is
    // written as UTF-8.
    QString text;
    int lineNumber = 0;
    for (const RequestRow &row : rows) {
        ++lineNumber;
        const QString rfc = orNoRfc(row.rfc);
        if (tramite320) {
            text += rfc;
        } else {
            text += QString::number(lineNumber) + QLatin1Char('|') + rfc + QLatin1Char('|')
                    + (row.nombre.isEmpty() ? QString::fromUtf16(kNoName) : row.nombre) + QLatin1Char('|')
                    + (row.cp.isEmpty() ? QString::fromUtf16(kNoPostalCode) : row.cp);
        }
        text += QLatin1String("\r\n");
    }
    return text.toUtf8();
}

// Index for index these captions match OrderExpressions, so a caption's position is the orderIndex
// given to Select.
QStringList OrderCaptions()
{
    return QStringLiteral("Nombre,RFC,Depto -- Nombre,Depto -- RFC,Estatus -- Nombre,Estatus -- RFC,"
                          "Estatus -- Depto -- Nombre,Estatus -- Depto -- RFC")
        .split(QLatin1Char(','));
}

QStringList OrderExpressions()
{
    // Each ends with the employee's id: namesakes, and those without an RFC, keep one order.
    return QStringLiteral("T1.Nombre,T1.IdEmp;T1.RFC,T1.IdEmp;T1.NumDepto,T1.Nombre,T1.IdEmp;T1.NumDepto,T1.RFC,T1.IdEmp;"
                          "T1.StatusFlag,T1.Nombre,T1.IdEmp;T1.StatusFlag,T1.RFC,T1.IdEmp;"
                          "T1.StatusFlag,T1.NumDepto,T1.Nombre,T1.IdEmp;T1.StatusFlag,T1.NumDepto,T1.RFC,T1.IdEmp")
        .split(QLatin1Char(';'));
}

// The suffix is 00000-99999, zero-padded to five digits. The "##" prefix makes the table a global
// temporary table, which other connections can also see.
WorkTable::WorkTable()
    : m_name(QStringLiteral("##Temp_Employee")
             + QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(100000), 5, 10, QLatin1Char('0')))
{
    // Sets no filter and the first order, so the queries have a WHERE-free, ordered form before
    // any choice is made.
    Select(-1, -1, 0);
}

WorkTable::~WorkTable()
{
    try {
        Drop();
    } catch (...) {
        // The connection may already be gone; a global table then goes with it.
    }
}

void WorkTable::Build()
{
    // A table left by a window that did not close cleanly goes first.
    DropTempTables(m_name.mid(2), QString(), false, true);
    // Flags outside 0..2 are reset to 0, so the filters and counts only meet 0, 1 and 2.
    gCnn.Execute(QStringLiteral("UPDATE qzt.ValidaRFC SET StatusFlag=0 WHERE StatusFlag NOT IN (0,1,2)"));
    // SELECT INTO creates the table. Nombre joins the trimmed name and both surnames, with CRLF
    // replaced by '<CRLF>' so a name cannot split a request line. RFC is the rfc plus the yyMMdd
    // of the birth date plus homoclave, cut to 13 characters. Employees without a status row get
    // flag 0.
    gCnn.Execute(
        QStringLiteral("SELECT T1.idempleado AS IdEmp,LTRIM(RTRIM(ISNULL(T1.codigopostal,''))) AS CP,"
                       "ISNULL(T1.iddepartamento,0) AS IdDepto,ISNULL(T2.numerodepartamento,0) AS NumDepto,"
                       "ISNULL(T3.StatusFlag,0) AS StatusFlag,"
                       "CAST(REPLACE(RTRIM(RTRIM(LTRIM(RTRIM(ISNULL(T1.nombre,'')))+' '+"
                       "LTRIM(RTRIM(ISNULL(T1.apellidopaterno,''))))+' '+LTRIM(RTRIM(ISNULL(T1.apellidomaterno,'')))),"
                       "CHAR(13)+CHAR(10),'<CRLF>') AS VARCHAR(124)) AS Nombre,"
                       "CAST(ISNULL(T1.rfc,'')+ISNULL(RIGHT(CONVERT(VARCHAR(8),T1.fechanacimiento,112),6),'')"
                       "+ISNULL(T1.homoclave,'') AS VARCHAR(13)) AS RFC,"
                       "T3.StatusDate,ISNULL(T3.Comment,'') AS Comment INTO ")
        + m_name
        + QStringLiteral(" FROM dbo.nom10001 AS T1"
                         " LEFT OUTER JOIN dbo.nom10003 AS T2 ON (T1.iddepartamento=T2.iddepartamento)"
                         " LEFT OUTER JOIN qzt.ValidaRFC AS T3 ON (T1.idempleado=T3.IdEmp)"
                         " WHERE (T1.estadoempleado<>'B')"));
    // Drop, and with it the destructor, does nothing until this is set.
    m_built = true;
}

void WorkTable::Drop()
{
    if (!m_built)
        return;
    // Cleared before dropping, so a throw from DropTempTables is not followed by a second attempt
    // from the destructor.
    m_built = false;
    DropTempTables(m_name.mid(2), QString(), false, true);
}

void WorkTable::Select(qint32 departmentId, int status, int orderIndex)
{
    QStringList parts;
    // A negative department or status means no condition on it; 0 is a real value. Select(5, 1, 2)
    // gives " WHERE (T1.IdDepto=5) AND (T1.StatusFlag=1)" and " ORDER BY
    // T1.NumDepto,T1.Nombre,T1.IdEmp".
    if (departmentId >= 0)
        parts << QStringLiteral("(T1.IdDepto=") + sql::number(qint64(departmentId)) + QLatin1Char(')');
    if (status >= 0)
        parts << QStringLiteral("(T1.StatusFlag=") + sql::number(qint64(status)) + QLatin1Char(')');
    m_filter = parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    const QStringList orders = OrderExpressions();
    // An out-of-range index falls back to the first order, by name.
    m_order = QStringLiteral(" ORDER BY ") + orders.value(orderIndex, orders.first());
}

int WorkTable::SelectedCount() const
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM ") + m_name
                                           + QStringLiteral(" AS T1") + m_filter);
    return rs.Eof() ? 0 : int(rs.Fields(0).toInt());
}

StatusCounts WorkTable::Counts(bool global) const
{
    // counts[0..2] are per status and counts[3] their sum; with `global` the selection filter is
    // ignored.
    StatusCounts counts{};
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT T1.StatusFlag,COUNT(*) AS N FROM ") + m_name
                                           + QStringLiteral(" AS T1") + (global ? QString() : m_filter)
                                           + QStringLiteral(" GROUP BY T1.StatusFlag"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 status = rs.Fields(0).toInt();
        // Other flags are skipped, so they add to no count and not to the total.
        if (status < 0 || status > 2)
            continue;
        counts[status] += int(rs.Fields(1).toInt());
        counts[3] += int(rs.Fields(1).toInt());
    }
    return counts;
}

QList<RequestRow> WorkTable::RequestRows() const
{
    QList<RequestRow> rows;
    // Uses the same filter and order as the selection, so the file's n-th line is the n-th
    // selected employee.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT T1.RFC,T1.Nombre,T1.CP FROM ") + m_name
                                           + QStringLiteral(" AS T1") + m_filter + m_order);
    for (; !rs.Eof(); rs.MoveNext())
        rows.append({rs.Fields(0).text(), rs.Fields(1).text(), rs.Fields(2).text()});
    return rows;
}

WriteResult GenerateSATFile(const WorkTable &table, const QString &folder, bool tramite320, const QDateTime &now,
                            const RowProgress &progress)
{
    WriteResult result;
    // The folder is checked before any name is built or rows are read.
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) {
        result.error = QStringLiteral("No existe la carpeta:\r\n\r\n") + folder;
        return result;
    }
    result.fileName = RequestFileName(now, tramite320);
    const QString path = QDir(folder).filePath(result.fileName);
    gFilePath = path;
    const QList<RequestRow> rows = table.RequestRows();
    // Every row is reported, with its name, after all rows are read and before any byte is
    // written.
    if (progress)
        for (int i = 0; i < rows.size(); ++i)
            progress(i + 1, rows[i].nombre);
    const QByteArray bytes = RequestFileBytes(rows, tramite320);
    QString why;
    // The writer's reason is appended to the message shown.
    if (!files::writeWhole(path, bytes, &why)) {
        result.error = QStringLiteral("No se pudo escribir el archivo:\r\n\r\n") + path + QStringLiteral("\r\n\r\n") + why;
        return result;
    }
    result.ok = true;
    return result;
}

namespace {

// One answer to store; comment holds at most 100 characters, matching the staging table's
// VARCHAR(100).
struct Answer {
    qint64 idEmp = 0;
    int status = 0;
    QString comment;
};

QString notCorresponding(const QString &path, const QString &why)
{
    return QStringLiteral("Archivo:\r\n\r\n") + path
           + QStringLiteral("\r\n\r\nNO Corresponde con Empleados y/o Orden ahora 'Seleccionados'\r\n\r\n") + why
           + QStringLiteral("\r\n");
}

// An employee of the working table with the fields his request line carried.
struct Requested {
    qint64 idEmp = 0;
    QString rfc, name, cp;
    bool selected = false;
    int answeredBy = -1; // index of the answer line that fits him
};

// "n|RFC|result", or with the request's name and postal code echoed: "n|RFC|name|CP|result".
struct AnswerLine {
    QString rfc;
    bool echoes = false;
    QString name, cp;
    QString comment;
};

// A line needs at least three fields and a first field of digits only. "7|R|A|B|01234|ok" has six
// fields: cp is f[4], name is f[2..3] joined as "A|B", and the comment is "ok".
bool parseAnswerLine(const QString &line, AnswerLine &a)
{
    const QStringList f = line.split(QLatin1Char('|'));
    if (f.size() < 3 || f[0].isEmpty()
        || !std::all_of(f[0].cbegin(), f[0].cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return false;
    a.rfc = f[1];
    a.echoes = f.size() >= 5;
    if (a.echoes) {
        // A name may hold a "|" of its own: the postal code is the field before the result.
        a.cp = f[f.size() - 2];
        a.name = f.mid(2, f.size() - 4).join(QLatin1Char('|'));
    }
    a.comment = f.last().left(100);
    return true;
}

// The page may echo the request's UTF-8 bytes, which the ANSI reading turns into other letters.
bool echoFits(const QString &echoed, const QString &sent)
{
    // Reading as cp1252 maps each byte to one character, so re-encoding to cp1252 gives back the
    // UTF-8 bytes that were sent.
    return echoed == sent || files::toCp1252(echoed) == sent.toUtf8();
}

} // namespace

ImportResult ImportSATFile(WorkTable &table, const QString &path, const ImportProgress &progress)
{
    ImportResult result;
    const QFileInfo info(path);
    // Catches an empty path, a missing file and a folder.
    if (path.isEmpty() || !info.isFile()) {
        result.error = QStringLiteral("Archivo:\r\n\r\n") + path + QStringLiteral("\r\n\r\nNO existe\r\n");
        return result;
    }
    // Lines the reader refuses come back empty, with their reasons in read.refused; these are used
    // when a line fails to parse.
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252);
    if (!read.ok) {
        result.error = QStringLiteral("Archivo:\r\n\r\n") + path + QStringLiteral("\r\n\r\nNO se pudo leer: ") + read.error
                       + QStringLiteral("\r\n");
        return result;
    }
    QStringList lines = read.lines;
    // Only trailing blank lines go; a blank line in the middle fails to parse below.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        result.error = QStringLiteral("Archivo:\r\n\r\n") + path + QStringLiteral("\r\n\r\nestá vacío\r\n");
        return result;
    }

    // A line answers the employee whose request it echoes: his RFC, and where several
    // employees share that RFC with another name or postal code (those without an RFC all
    // carry the placeholder), the name and postal code too. Neither the line's number nor
    // the order of the rows pairs them, so the order chosen since the request was written,
    // and namesakes, change nothing.
    QList<Requested> employees;
    // byId maps an employee id to his index in employees; byRfc groups the indexes by RFC, with
    // the placeholder for an empty one.
    QHash<qint64, qsizetype> byId;
    QHash<QString, QList<qsizetype>> byRfc;
    {
        // Reads the whole work table, without the selection filter, so an RFC counts as shared
        // across every employee, selected or not.
        sql::Recordset all = gCnn.OpenRecordset(QStringLiteral("SELECT T1.IdEmp,T1.RFC,T1.Nombre,T1.CP FROM ") + table.name()
                                                + QStringLiteral(" AS T1"));
        for (; !all.Eof(); all.MoveNext()) {
            Requested e;
            e.idEmp = all.Fields(0).toInt();
            e.rfc = orNoRfc(all.Fields(1).text());
            const QString name = all.Fields(2).text(), cp = all.Fields(3).text();
            // The same placeholders the request file used, so these fields compare with what was
            // sent.
            e.name = name.isEmpty() ? QString::fromUtf16(kNoName) : name;
            e.cp = cp.isEmpty() ? QString::fromUtf16(kNoPostalCode) : cp;
            byId.insert(e.idEmp, employees.size());
            byRfc[e.rfc].append(employees.size());
            employees.append(e);
        }
    }
    // An RFC whose employees all share one name and postal code was one request: its answer
    // fits them all, whatever the page echoes.
    QHash<QString, bool> oneRequest;
    // Two employees without an RFC but with different names make the placeholder's entry false, so
    // their lines must echo name and postal code.
    for (auto it = byRfc.cbegin(); it != byRfc.cend(); ++it) {
        const Requested &first = employees[it->first()];
        oneRequest.insert(it.key(), std::all_of(it->cbegin(), it->cend(), [&](qsizetype k) {
                              return employees[k].name == first.name && employees[k].cp == first.cp;
                          }));
    }
    // The selection in its order, for the progress shown and the counts.
    struct Selected {
        qint64 idEmp;
        QString name;
    };
    QList<Selected> selection;
    {
        // The table's current filter and order; an employee selected now but not sent in the file
        // finds no line and stops the import below.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT T1.IdEmp,T1.Nombre FROM ") + table.name()
                                               + QStringLiteral(" AS T1") + table.selectionFilter() + table.selectionOrder());
        for (; !rs.Eof(); rs.MoveNext()) {
            selection.append({rs.Fields(0).toInt(), rs.Fields(1).text()});
            if (const auto it = byId.constFind(selection.last().idEmp); it != byId.cend())
                employees[*it].selected = true;
        }
    }
    // Nothing selected: nothing is read from the lines.
    if (selection.isEmpty()) {
        result.error = notCorresponding(path, QStringLiteral("No hay empleados seleccionados"));
        return result;
    }

    // Indexed like lines, so answeredBy points into both.
    QList<AnswerLine> parsed(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        // The first unparsable line stops the import; a refused line's reason is found by the
        // "renglón N " text it contains.
        if (!parseAnswerLine(lines[i], parsed[i])) {
            // A line the reader refused (a NUL, a line too long) comes back empty; its reason says more.
            const QString mark = QStringLiteral("renglón %1 ").arg(lineNumber);
            const auto refused = std::find_if(read.refused.cbegin(), read.refused.cend(),
                                              [&mark](const QString &why) { return why.contains(mark); });
            result.badLine = lineNumber;
            result.error = notCorresponding(
                path, refused != read.refused.cend()
                          ? QStringLiteral("Línea %1: ").arg(lineNumber) + *refused
                          : QStringLiteral("Línea %1: no empieza con el número de línea y el RFC separados por \"|\"").arg(lineNumber));
            return result;
        }
        const AnswerLine &a = parsed[i];
        const QList<qsizetype> sharing = byRfc.value(a.rfc);
        // value() gives an empty list for an unknown RFC, so the line is skipped.
        if (sharing.isEmpty())
            continue; // no employee of the company's list: another company's or a former one's
        QList<qsizetype> fits;
        if (oneRequest.value(a.rfc)) {
            fits = sharing; // the same request: the same answer, whatever the page echoes
        } else if (a.echoes) {
            for (qsizetype k : sharing)
                if (echoFits(a.name, employees[k].name) && echoFits(a.cp, employees[k].cp))
                    fits.append(k);
        } else if (std::any_of(sharing.cbegin(), sharing.cend(), [&](qsizetype k) { return employees[k].selected; })) {
            result.badLine = lineNumber;
            result.error = notCorresponding(
                path, QStringLiteral("Línea %1: el RFC \"%2\" es de %3 empleados de distinto nombre o código postal,"
                                     " y la línea no trae el nombre y el código postal que los distinguen")
                          .arg(lineNumber)
                          .arg(a.rfc)
                          .arg(sharing.size()));
            return result;
        }
        // The first line that fits an employee answers him; later lines for him are ignored.
        for (qsizetype k : std::as_const(fits))
            if (employees[k].answeredBy < 0)
                employees[k].answeredBy = int(i);
    }

    // Every selected employee must be answered before anything is stored.
    QList<Answer> answers;
    int done = 0;
    // Walks the selection in order, so the first unanswered employee ends the import before
    // anything is stored.
    for (const Selected &s : std::as_const(selection)) {
        ++done;
        if (progress.checking)
            progress.checking(done, s.name);
        const Requested &e = employees[byId.value(s.idEmp)];
        if (e.answeredBy < 0) {
            result.error = notCorresponding(path, QStringLiteral("Ninguna línea responde a %1 (RFC \"%2\")").arg(e.name, e.rfc));
            return result;
        }
        const QString &line = lines[e.answeredBy];
        // A control character (a NUL cuts a statement short) marks a damaged file.
        const auto control = std::find_if(line.cbegin(), line.cend(), [](QChar c) {
            return (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F;
        });
        if (control != line.cend()) {
            result.badLine = e.answeredBy + 1;
            result.error = notCorresponding(path, QStringLiteral("Línea %1: tiene un carácter de control (código %2)")
                                                      .arg(result.badLine)
                                                      .arg(int(control->unicode())));
            return result;
        }
        Answer a;
        a.idEmp = e.idEmp;
        // The line is uppercased, so the mark is found in any case and anywhere in the line.
        a.status = line.toUpper().contains(kAnswerMark) ? 1 : 2;
        a.comment = parsed[e.answeredBy].comment;
        (a.status == 1 ? result.correct : result.wrong) += 1;
        answers.append(a);
    }
    if (progress.storing)
        progress.storing();

    // The answers go in through a staging table; both tables take them inside one
    // transaction, so a failure leaves neither changed.
    const QDateTime answered = info.lastModified().toLocalTime();
    const QDateTime stamp(answered.date(), QTime(answered.time().hour(), answered.time().minute(), answered.time().second()));
    TempTableGuard guard;
    // A table with this name left on this connection goes first; the guard takes the new one only
    // once it exists.
    DropTempTables(QStringLiteral("Temp_RespSAT"), QString(), false, false);
    gCnn.Execute(QStringLiteral(
        "CREATE TABLE #Temp_RespSAT (IdEmp INT NOT NULL,StatusFlag INT,StatusDate DATETIME,Comment VARCHAR(100))"));
    guard.add(QStringLiteral("RespSAT"));
    const QString date = sql::dateTimeLiteral(stamp);
    // At most 200 rows per INSERT: 450 answers make three statements, of 200, 200 and 50 rows.
    for (qsizetype i = 0; i < answers.size(); i += 200) {
        QStringList values;
        for (qsizetype k = i; k < std::min(answers.size(), i + 200); ++k) {
            const Answer &a = answers[k];
            values << QLatin1Char('(') + sql::number(a.idEmp) + QLatin1Char(',') + sql::number(qint64(a.status))
                          + QLatin1Char(',') + date + QLatin1Char(',') + sql::quoteText(a.comment) + QLatin1Char(')');
        }
        gCnn.Execute(QStringLiteral("INSERT INTO #Temp_RespSAT (IdEmp,StatusFlag,StatusDate,Comment) VALUES ")
                     + values.join(QLatin1Char(',')));
    }
    const auto update = [](const QString &target) {
        gCnn.Execute(QStringLiteral("UPDATE T SET StatusFlag=R.StatusFlag,StatusDate=R.StatusDate,Comment=R.Comment FROM ")
                     + target + QStringLiteral(" AS T INNER JOIN #Temp_RespSAT AS R ON (T.IdEmp=R.IdEmp)"));
    };
    Transaction transaction;
    // Updating the work table lets later counts and selections show the new statuses without a new
    // Build.
    update(table.name());
    // The employees without a status row get one; the look for them reads locked, or two clerks
    // importing at once would both find an employee missing and give him two rows.
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ValidaRFC (IdEmp,StatusFlag,StatusDate,Comment)"
                                " SELECT R.IdEmp,0,NULL,'' FROM #Temp_RespSAT AS R LEFT OUTER JOIN qzt.ValidaRFC AS T2")
                 + kLockedRead + QStringLiteral(" ON (R.IdEmp=T2.IdEmp) WHERE (T2.IdEmp IS NULL)"));
    // Runs after the insert, so the rows just added with flag 0 also take their answers.
    update(QStringLiteral("qzt.ValidaRFC"));
    transaction.commit();
    // The staging table is dropped only after the commit.
    guard.dropAll();
    result.ok = true;
    return result;
}

namespace {

// The number a line starts with, as the defaults file holds it: "12abc" gives 12.
int rfcLeadingNumber(const QString &line)
{
    // Only the first four characters are read: an optional sign, then digits and dots. "2.6"
    // rounds to 3, and "abc" or "1.2.3" gives 0.
    const QString head = line.left(4).trimmed();
    int end = 0;
    if (end < head.size() && (head[end] == QLatin1Char('-') || head[end] == QLatin1Char('+')))
        ++end;
    while (end < head.size() && (head[end].isDigit() || head[end] == QLatin1Char('.')))
        ++end;
    bool ok = false;
    const double value = head.left(end).toDouble(&ok);
    return ok ? int(std::nearbyint(value)) : 0;
}

} // namespace

Defaults LoadDefaults()
{
    Defaults d;
    const QString path = AppFile(kDefaultsName);
    gFilePath = path;
    // On first use the file is created with three empty lines, so the folder is empty and
    // department and order are 0.
    if (!QFileInfo::exists(path))
        files::writeLines(path, {QString(), QString(), QString()});
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, 3);
    // An unreadable file leaves every default at its initial value.
    if (!read.ok)
        return d;
    // At most three lines are read; a shorter file leaves the later fields unset.
    if (read.lines.size() > 0)
        d.folder = read.lines[0].trimmed(); // paths keep their case
    if (read.lines.size() > 1)
        d.department = rfcLeadingNumber(read.lines[1].trimmed());
    if (read.lines.size() > 2)
        d.order = rfcLeadingNumber(read.lines[2].trimmed());
    return d;
}

bool SaveDefaults(const Defaults &defaults, QString *error)
{
    // Writes the same three lines, in the cp1252 encoding LoadDefaults reads; a failure's reason
    // goes to `error`.
    return files::writeLines(AppFile(kDefaultsName),
                             {defaults.folder, QString::number(defaults.department), QString::number(defaults.order)},
                             files::Encoding::Cp1252, false, error);
}

} // namespace validarfc
