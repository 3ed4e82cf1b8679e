#include "RegisterLayouts.h"

#include "LayoutStore.h"

namespace reglayout {

namespace {

const LayoutStore &store()
{
    static const LayoutStore layouts({.name = "ReportesLR",
                                      .numberColumn = "NumRep",
                                      .textColumn = "DscRepColum",
                                      .conceptsWidth = 300,
                                      .uniqueIndex = "IX_ReportesLR",
                                      .typeOrder = "P"});
    return layouts;
}

QString typeText(QChar type) { return type.isNull() ? QString() : QString(type); }

QChar firstChar(const QString &type, QChar none) { return type.isEmpty() ? none : type.at(0); }

} // namespace

const LayoutStore &Store() { return store(); }

QString BuildConceptKeyList(const QString &working)
{
    QList<int> numbers;
    for (const QString &piece : working.split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers << piece.trimmed().toInt();
    return LayoutStore::KeyList(numbers);
}

QList<int> ConceptNumbers(const QString &keys) { return LayoutStore::KeyNumbers(keys); }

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
    // The sheet keeps 40 characters of a title.
    for (const LayoutStore::Row &r : store().columns(layout))
        columns.append({firstChar(r.type, QChar()), r.text.left(40), r.concepts});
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

void EnsureTable() { store().ensureTable(); }

QList<Entry> ReadLayouts()
{
    QList<Entry> list;
    for (const LayoutStore::Row &r : store().layouts())
        list.append({r.number, r.text, QChar()});
    return list;
}

QList<Entry> ReadLayoutColumns(int layout)
{
    QList<Entry> list;
    for (const LayoutStore::Row &r : store().columns(layout))
        list.append({r.number, r.text, firstChar(r.type, QChar(u' '))});
    return list;
}

int AddLayout(const QString &name) { return store().addLayout(name); }

int AddColumn(int layout, QChar type, const QString &title) { return store().addColumn(layout, typeText(type), title); }

void RenameLayout(int layout, const QString &name) { store().rename(layout, 0, QString(), name); }

void RenameColumn(int layout, int column, QChar type, const QString &title)
{
    store().rename(layout, column, typeText(type), title);
}

void DeleteLayout(int layout) { store().deleteLayout(layout); }

void DeleteColumn(int layout, int column, QChar type) { store().deleteColumn(layout, column, typeText(type)); }

QString ReadColumnConcepts(int layout, int column, QChar type) { return store().concepts(layout, column, typeText(type)); }

void WriteColumnConcepts(int layout, int column, QChar type, const QString &keys)
{
    store().writeConcepts(layout, column, typeText(type), keys);
}

} // namespace reglayout
