/*
 * Formats concept entries for combo boxes and list widgets. AddSignedConcept keeps one list item
 * per concept id, storing the id in Qt::UserRole, and the remove and selection helpers both test
 * the current item.
 */
#include "SignedConcepts.h"

#include <QListWidget>

QString ConceptComboText(qint64 number, const QString &description)
{
    // The number is padded to four characters and cut there: 7 gives "7   " and then " Sueldo". A
    // five-digit number such as 12345 keeps only "1234".
    return (QString::number(number) + QStringLiteral("    ")).left(4) + QLatin1Char(' ') + description.trimmed();
}

QString SignedConceptText(QChar sign, QChar kind, const QString &comboText)
{
    return QLatin1Char(' ') + QString(sign) + QLatin1Char(' ') + QString(kind) + QLatin1Char(' ') + comboText;
}

void AddSignedConcept(QListWidget *list, QChar sign, QChar kind, qint64 conceptId, const QString &comboText)
{
    const QString text = SignedConceptText(sign, kind, comboText);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (item->data(Qt::UserRole).toLongLong() == conceptId) {
            // Only the sign, at index 1 of the text, is compared. An item with the same sign keeps
            // its old text even if the kind or description differ.
            if (item->text().mid(1, 1) != QString(sign))
                item->setText(text);
            return;
        }
    }
    auto *item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, conceptId);
}

bool RemoveSelectedConcept(QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    if (!item || !item->isSelected())
        return false;
    // takeItem gives up the list's ownership, so delete frees the item. Resetting the row
    // afterwards leaves no current item.
    delete list->takeItem(list->row(item));
    list->setCurrentRow(-1);
    return true;
}

bool ConceptSelected(const QListWidget *list)
{
    return list->currentRow() >= 0 && list->currentItem() && list->currentItem()->isSelected();
}
