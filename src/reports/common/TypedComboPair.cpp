#include "TypedComboPair.h"

#include "FormBehaviour.h"
#include "LeadingNumber.h"
#include "MsgBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

TypedComboPair::TypedComboPair(QComboBox *first, QComboBox *second, Texts texts, QObject *parent)
    : QObject(parent), m_combo{first, second}, m_texts(std::move(texts))
{
    for (QComboBox *c : m_combo) {
        if (!c)
            continue;
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->installEventFilter(this);
        InstallKeyAsciiFilter(c, [](int &key) { filterKey(key); });
        connect(c, &QComboBox::editTextChanged, this, &TypedComboPair::textChanged);
        connect(c, &QComboBox::currentIndexChanged, this, &TypedComboPair::textChanged);
    }
}

bool TypedComboPair::holdsListed() const
{
    for (QComboBox *c : m_combo) {
        if (!c || c->count() == 0)
            continue;
        // "007" stands for 7: the check on leaving the box makes it the item.
        const QString typed = c->currentText().trimmed();
        bool number = !typed.isEmpty() && typed.size() <= 9;
        for (const QChar ch : typed)
            number = number && ch.isDigit() && ch.unicode() < 128;
        bool listed = false;
        for (int i = 0; number && !listed && i < c->count(); ++i)
            listed = c->itemText(i).trimmed().toLongLong() == typed.toLongLong();
        if (!listed)
            return false;
    }
    return true;
}

void TypedComboPair::filterKey(int &keyAscii)
{
    if (keyAscii == 13) {
        SendTabKey();
        keyAscii = 0;
        return;
    }
    if (keyAscii != 8 && (keyAscii < '0' || keyAscii > '9'))
        keyAscii = 0;
}

bool TypedComboPair::validate(int index)
{
    QComboBox *combo = m_combo[index];
    if (combo->count() == 0)
        return true;
    const QString typed = combo->currentText().trimmed();
    const QString digits = LeadingNumberText(typed, false);
    bool ok = !digits.isEmpty() && digits.size() == typed.size();
    const qint64 n = ok ? digits.toLongLong(&ok) : 0;
    ok = ok && n <= 2147483647;
    int found = -1;
    for (int i = 0; ok && i < combo->count(); ++i)
        if (combo->itemText(i).trimmed().toLongLong() == n) {
            found = i;
            break;
        }
    if (found < 0) {
        const QString shown = ok ? QString::number(n) : typed;
        MsgBox(m_texts.prefix + shown + m_texts.middle + combo->itemText(0) + QStringLiteral(" - ")
                   + combo->itemText(combo->count() - 1) + QLatin1Char(')'),
               vbOKOnly | vbExclamation, m_texts.title);
        return false;
    }
    combo->setCurrentIndex(found);
    combo->setEditText(combo->itemText(found));
    QComboBox *other = m_combo[1 - index];
    if (other && ((index == 0 && found > other->currentIndex()) || (index == 1 && found < other->currentIndex())))
        other->setCurrentIndex(found);
    return true;
}

bool TypedComboPair::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_checking) {
        const int index = watched == m_combo[0] ? 0 : (m_combo[1] && watched == m_combo[1]) ? 1 : -1;
        // A combo dropping its own list keeps the focus in the pair's sense.
        if (index >= 0 && m_combo[index]->isEnabled() && !m_combo[index]->view()->isVisible()) {
            m_checking = true;
            const bool accepted = validate(index);
            m_checking = false;
            if (!accepted)
                m_combo[index]->setFocus(Qt::OtherFocusReason);
        }
    }
    return QObject::eventFilter(watched, event);
}
