#include "RegisterLayouts.h"

#include "Globals.h"
#include "Schema.h"
#include "SqlText.h"

namespace reglayout {

namespace {


QString typeText(QChar type) { return sql::quoteText(type.isNull() ? QString() : QString(type)); }

QString rowCondition(int layout, int column, QChar type)
{
    return QStringLiteral(" WHERE NumRep=") + QString::number(layout) + QStringLiteral(" And NumColum=")
           + QString::number(column) + QStringLiteral(" And TipoConcep=") + typeText(type);
}

// Runs fn inside a transaction; a failure rolls it back and goes on to the caller.
template<class Fn>
auto inTransaction(Fn fn)
{
    gCnn.Execute(QStringLiteral("BEGIN TRANSACTION"));
    try {
        auto result = fn();
        gCnn.Execute(QStringLiteral("COMMIT"));
        return result;
    } catch (...) {
        try {
            gCnn.Execute(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}

QList<int> numbers(const QString &query)
{
    QList<int> list;
    sql::Recordset rs = gCnn.OpenRecordset(query);
    for (; !rs.Eof(); rs.MoveNext())
        list << int(rs.Fields(0).toInt());
    return list;
}

void insertRow(int layout, const QString &text, int column, QChar type)
{
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ReportesLR (NumRep,DscRepColum,NumColum,TipoConcep,CadeConceps) VALUES(")
                 + QString::number(layout) + QLatin1Char(',') + sql::quoteText(text) + QLatin1Char(',')
                 + QString::number(column) + QLatin1Char(',') + typeText(type) + QStringLiteral(",'')"));
}

} // namespace

QString BuildConceptKeyList(const QString &working)
{
    QString keys;
    for (const QString &piece : working.split(QLatin1Char(','), Qt::SkipEmptyParts))
        keys += QStringLiteral("%1\\").arg(piece.trimmed().toInt(), 4, 10, QLatin1Char('0'));
    return keys;
}

QList<int> ConceptNumbers(const QString &keys)
{
    QList<int> list;
    for (const QString &piece : keys.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        list << piece.trimmed().toInt();
    return list;
}

QString ConceptKeyListText(const QString &keys)
{
    QStringList texts;
    for (int n : ConceptNumbers(keys))
        texts << QString::number(n);
    return texts.join(QStringLiteral(", "));
}

QList<Column> ReadColumns(int layout)
{
    QList<Column> columns;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT DscRepColum,TipoConcep,CadeConceps FROM qzt.ReportesLR WHERE NumRep=")
                                           + QString::number(layout)
                                           + QStringLiteral(" And NumColum<>0 ORDER BY TipoConcep DESC,NumColum"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString type = rs.Fields(1).text().trimmed();
        // The sheet keeps 40 characters of a title.
        columns.append({type.isEmpty() ? QChar() : type.at(0), rs.Fields(0).text().trimmed().left(40),
                        rs.Fields(2).text().trimmed()});
    }
    return columns;
}

Duplicate FindDuplicateConcept(const QList<Column> &columns)
{
    for (const bool perceptions : {true, false}) {
        QList<const Column *> ofType;
        for (const Column &c : columns)
            if ((c.type == QLatin1Char('P')) == perceptions)
                ofType << &c;
        for (qsizetype j = 0; j + 1 < ofType.size(); ++j)
            for (qsizetype k = j + 1; k < ofType.size(); ++k) {
                const QString &a = ofType[j]->concepts;
                for (qsizetype p = 0; p + 5 <= a.size(); p += 5) {
                    const QString key = a.mid(p, 5);
                    if (ofType[k]->concepts.contains(key))
                        return {true, perceptions, key.left(4), ofType[j]->title, ofType[k]->title};
                }
            }
    }
    return {};
}

QString DuplicateMessage(const Duplicate &d)
{
    const QString crlf = QStringLiteral("\r\n");
    return crlf + QString(25, QLatin1Char(' ')) + QStringLiteral("En ")
           + (d.perceptions ? QStringLiteral("Percep") : QStringLiteral("Deduc")) + QStringLiteral("ciones") + crlf + crlf
           + crlf + QString(5, QLatin1Char(' ')) + QStringLiteral("Concepto ") + d.conceptKey
           + QStringLiteral(" está en Columnas:") + crlf + crlf + QString(15, QLatin1Char(' ')) + QStringLiteral("- ")
           + d.firstTitle + crlf + crlf + QString(15, QLatin1Char(' ')) + QStringLiteral("- ") + d.secondTitle;
}

QString SheetName(const QString &label)
{
    QString name = label.left(31);
    for (QChar &c : name)
        if (QStringLiteral(":\\/?*[]").contains(c))
            c = QLatin1Char('_');
    // Excel refuses a name that starts or ends with an apostrophe, or is empty.
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    if (name.endsWith(QLatin1Char('\'')))
        name[name.size() - 1] = QLatin1Char('_');
    return name.trimmed().isEmpty() ? QStringLiteral("Lista de Raya") : name;
}

void EnsureTable()
{
    if (TableExists(QStringLiteral("qzt"), QStringLiteral("ReportesLR")))
        return;
    if (!SchemaExists(QStringLiteral("qzt")))
        gCnn.Execute(QStringLiteral("create schema qzt"));
    gCnn.Execute(QStringLiteral("CREATE TABLE qzt.ReportesLR (NumRep int not null,DscRepColum varchar(40) not null,"
                                "NumColum int not null,TipoConcep varchar(1) not null,CadeConceps varchar(300) not null)"));
    gCnn.Execute(QStringLiteral("CREATE UNIQUE INDEX IX_ReportesLR ON qzt.ReportesLR (NumRep,NumColum,TipoConcep)"));
}

QList<Entry> ReadLayouts()
{
    QList<Entry> list;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT NumRep,DscRepColum FROM qzt.ReportesLR WHERE NumColum=0 ORDER BY NumRep"));
    for (; !rs.Eof(); rs.MoveNext())
        list.append({int(rs.Fields(0).toInt()), rs.Fields(1).text().trimmed(), QChar()});
    return list;
}

QList<Entry> ReadLayoutColumns(int layout)
{
    QList<Entry> perceptions, others;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT NumColum,DscRepColum,TipoConcep FROM qzt.ReportesLR WHERE NumRep=")
                                           + QString::number(layout) + QStringLiteral(" And NumColum>0 ORDER BY TipoConcep,NumColum"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString type = rs.Fields(2).text().trimmed();
        const Entry e{int(rs.Fields(0).toInt()), rs.Fields(1).text().trimmed(), type.isEmpty() ? QChar(u' ') : type.at(0)};
        (e.type == QLatin1Char('P') ? perceptions : others).append(e);
    }
    return perceptions + others;
}

int SmallestFree(const QList<int> &sortedNumbers)
{
    int n = 1;
    for (int used : sortedNumbers) {
        if (used > n)
            break;
        if (used == n)
            ++n;
    }
    return n;
}

int AddLayout(const QString &name)
{
    return inTransaction([&] {
        const int n = SmallestFree(numbers(QStringLiteral("SELECT NumRep FROM qzt.ReportesLR WHERE NumColum=0 ORDER BY NumRep")));
        insertRow(n, name, 0, QChar());
        return n;
    });
}

int AddColumn(int layout, QChar type, const QString &title)
{
    return inTransaction([&] {
        const int n = SmallestFree(numbers(QStringLiteral("SELECT NumColum FROM qzt.ReportesLR WHERE NumRep=") + QString::number(layout)
                                           + QStringLiteral(" And NumColum>0 And TipoConcep=") + typeText(type)
                                           + QStringLiteral(" ORDER BY NumColum")));
        insertRow(layout, title, n, type);
        return n;
    });
}

void RenameLayout(int layout, const QString &name)
{
    gCnn.Execute(QStringLiteral("UPDATE qzt.ReportesLR SET DscRepColum=") + sql::quoteText(name) + rowCondition(layout, 0, QChar()));
}

void RenameColumn(int layout, int column, QChar type, const QString &title)
{
    gCnn.Execute(QStringLiteral("UPDATE qzt.ReportesLR SET DscRepColum=") + sql::quoteText(title) + rowCondition(layout, column, type));
}

void DeleteLayout(int layout)
{
    gCnn.Execute(QStringLiteral("DELETE FROM qzt.ReportesLR WHERE NumRep=") + QString::number(layout));
}

void DeleteColumn(int layout, int column, QChar type)
{
    gCnn.Execute(QStringLiteral("DELETE FROM qzt.ReportesLR") + rowCondition(layout, column, type));
}

QString ReadColumnConcepts(int layout, int column, QChar type)
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT CadeConceps FROM qzt.ReportesLR") + rowCondition(layout, column, type));
    return rs.RecordCount() == 1 ? rs.Fields(0).text().trimmed() : QString();
}

void WriteColumnConcepts(int layout, int column, QChar type, const QString &keys)
{
    gCnn.Execute(QStringLiteral("UPDATE qzt.ReportesLR SET CadeConceps=") + sql::quoteText(keys) + rowCondition(layout, column, type));
}

} // namespace reglayout
