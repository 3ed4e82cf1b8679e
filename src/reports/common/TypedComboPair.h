#pragma once

#include <QObject>
#include <QString>

class QComboBox;

// Two editable combos of numbers (first and last of a range) whose typed text
// is checked when the focus leaves either: a number that is not in the list is
// refused with a message naming the list's first and last items and the focus
// stays; a number in it is chosen, and the pair is kept in order (a new first
// drags the last up, a new last drags the first down).
// Empty, non-numeric or too long text counts as a number not in the list; an
// empty list takes anything (nothing to choose from means no limit). Without a
// second combo, the first is checked alone.
class TypedComboPair : public QObject
{
    Q_OBJECT
public:
    struct Texts
    {
        QString prefix;   // "Periodo  "
        QString middle;   // "  es Inválido.  Debe estar en el Rango: ("
        QString title;    // "Periodo Incorrecto"
    };

    TypedComboPair(QComboBox *first, QComboBox *second, Texts texts, QObject *parent = nullptr);

    // The check on leaving combo index (0 first, 1 second); false when refused
    // (the message has been shown).
    bool validate(int index);

    // Only digits and Backspace reach the combos; Enter moves the focus on.
    static void filterKey(int &keyAscii);

    // Each combo's text is one of its items (or its list is empty): what a run
    // or an added range would read is a listed number. A refused text keeps
    // this false until a listed number is typed or chosen.
    bool holdsListed() const;

Q_SIGNALS:
    // The text of either combo changed: holdsListed() may have changed.
    void textChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_combo[2];
    Texts m_texts;
    bool m_checking = false;
};
