#pragma once

// The perception concepts a window sorts into its own categories (the overtime kinds,
// the DIM types): a check list of the concepts in cash, each in one category at most.
// An item reads "NNN ◄◄ description" while its concept has a category (two characters
// of code 17, which the old list font drew as left-pointing triangles) and keeps the
// category's number (1..n, 0 for none) in Qt::UserRole and the concept's number in
// kConceptNumberRole.

#include "Database.h"
#include "Globals.h"
#include "MsgBox.h"

#include <QListWidget>
#include <QSignalBlocker>

inline constexpr int kConceptNumberRole = Qt::UserRole + 1;

inline QString ConceptCategoryMarker(bool assigned) { return assigned ? QString(2, QChar(0x25C4)) : QStringLiteral("  "); }

inline QString ConceptNumberText(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// The list filled with the company's perception concepts in cash, each in the category
// categoryOf(number) gives, unticked.
template <class CategoryOf>
void FillCategoryConcepts(QListWidget *list, CategoryOf &&categoryOf)
{
    const QSignalBlocker blocker(list);
    list->clear();
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT numeroconcepto,descripcion FROM dbo.nom10004 WHERE tipoconcepto='P' And especie=0 ORDER BY numeroconcepto"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const int n = int(rs.Fields(0).toInt());
        const int category = categoryOf(n);
        auto *item = new QListWidgetItem(ConceptNumberText(n) + QLatin1Char(' ') + ConceptCategoryMarker(category > 0)
                                             + QLatin1Char(' ') + rs.Fields(1).text(),
                                         list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, category);
        item->setData(kConceptNumberRole, n);
    }
    rs.Close();
}

// The concepts of category ticked and the others not, with no current item.
inline void TickCategoryConcepts(QListWidget *list, int category)
{
    const QSignalBlocker blocker(list);
    for (int r = 0; r < list->count(); ++r) {
        QListWidgetItem *item = list->item(r);
        item->setCheckState(item->data(Qt::UserRole).toInt() == category ? Qt::Checked : Qt::Unchecked);
    }
    list->setCurrentRow(-1);
}

// The item put in category (assigned) or taken out of it (category 0), its marker following.
inline void SetConceptCategory(QListWidgetItem *item, int category)
{
    const QSignalBlocker blocker(item->listWidget());
    item->setData(Qt::UserRole, category);
    const QString text = item->text();
    item->setText(text.left(4) + ConceptCategoryMarker(category > 0) + text.mid(6));
}

// The tick of a concept that belongs to another category, undone, and the refusal shown.
inline void RefuseConceptOfOtherCategory(QListWidgetItem *item, const QString &ownerName)
{
    {
        const QSignalBlocker blocker(item->listWidget());
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    MsgBox(QStringLiteral("Concepto (") + ConceptNumberText(item->data(kConceptNumberRole).toInt())
               + QStringLiteral(") está Asignado a:\r\n\r\n") + ownerName
               + QStringLiteral("\r\n\r\nPara Asignarlo aquí, antes debe liberarlo"),
           vbOKOnly | vbExclamation, QStringLiteral("Error en Asignación"));
}
