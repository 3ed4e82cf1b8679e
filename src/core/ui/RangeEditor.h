#pragma once

#include "EmployeeCodes.h"
#include "FormBehaviour.h"

#include <QObject>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QLineEdit;

// Orders two range bounds: numbers as numbers (9 is below 10), anything else
// as text by character code. Negative, zero or positive as a < b, a == b, a > b.
int CompareBounds(const QString &a, const QString &b);

// The in-place range editor: two bound buttons whose captions are the bounds
// and one edit box shown over the button being edited.
//  mode 1 (check box changed): show the buttons, or hide and empty them;
//  mode 2 (bound button clicked, which = 0 from / 1 to): open the edit box over it;
//  mode 3 (edit box lost the focus): close it and store the value, keeping the
//         bounds in order; Delete empties the bound, Escape keeps the old one.
// keyEnded, deleted and escaped say which key ended the edit; mode 2 clears them.
// order keeps the bounds in order: CompareBounds for values, CompareEmployeeCodes
// for employee codes (the rule their statements use).
using BoundOrder = int (*)(const QString &, const QString &);
void EditRangeCaption(int mode, QCheckBox *rangeCheck, QAbstractButton *fromButton, QAbstractButton *toButton,
                      QAbstractButton *exitButton, QLineEdit *editBox, int &which, bool &keyEnded,
                      bool &deleted, bool &escaped, BoundOrder order = CompareBounds);

// Keystroke filters working on the character code (see InstallKeyAsciiFilter).
// Enter queues a Tab and passes; Backspace passes; digits, the dot, letters
// (lower case made upper with toUpper) pass when allowed; any other code
// passes when otherCodes lists it as three digits and a slash ("032/" for the
// blank). A code that does not pass becomes 0.
void FilterKeyAscii(int &key, bool digitsAllowed, bool lettersAllowed, bool dotAllowed, const QString &otherCodes,
                    bool toUpper);
// Digits and Backspace pass; Enter queues a Tab and passes; the rest becomes 0.
void KeyDigitsOnly(int &key);
// A number box's keys: digits and Backspace pass, the dot once in `box` when
// `point`; Enter queues a Tab and is swallowed; the rest becomes 0.
KeyAsciiFilter NumberBoxKeys(QLineEdit *box, bool point);

// The handlers of one range, wired to its controls: the check box runs mode
// 1, the bound buttons mode 2, the edit box selects its text on focus, filters
// its keys, ends the edit on Enter, Delete or Escape (then a Tab takes the
// focus away) and runs mode 3 when it loses the focus. Enter is handled once,
// on its key-up: the key filter swallows it without a Tab of its own.
class CodeRangeEditor : public QObject
{
    Q_OBJECT
public:
    // keyFilter defaults to digits only; the bounds are employee codes unless
    // another order is given.
    CodeRangeEditor(QCheckBox *rangeCheck, QAbstractButton *fromButton, QAbstractButton *toButton,
                    QAbstractButton *exitButton, QLineEdit *editBox, KeyAsciiFilter keyFilter = {},
                    BoundOrder order = CompareEmployeeCodes);

    QString fromValue() const;
    QString toValue() const;
    bool inUse() const;
    bool isEditing() const { return m_open; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(int mode);

    QCheckBox *m_check;
    QAbstractButton *m_from;
    QAbstractButton *m_to;
    QAbstractButton *m_exit;
    QLineEdit *m_edit;
    int m_which = 0;
    bool m_keyEnded = false;
    bool m_deleted = false;
    bool m_escaped = false;
    bool m_open = false;
    BoundOrder m_order;
    bool m_exitWasCancel = false;
};
