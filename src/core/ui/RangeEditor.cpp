#include "RangeEditor.h"

#include "Form.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

bool isNumber(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return re.match(s).hasMatch();
}

// Compares two non-negative decimal texts without converting them, so long
// codes keep every digit.
int compareMagnitude(const QString &a, const QString &b)
{
    auto split = [](const QString &s, QString &intPart, QString &frac) {
        const qsizetype dot = s.indexOf(QLatin1Char('.'));
        intPart = dot < 0 ? s : s.left(dot);
        frac = dot < 0 ? QString() : s.mid(dot + 1);
        while (intPart.startsWith(QLatin1Char('0')))
            intPart.remove(0, 1);
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    };
    QString ai, af, bi, bf;
    split(a, ai, af);
    split(b, bi, bf);
    if (ai.size() != bi.size())
        return ai.size() < bi.size() ? -1 : 1;
    if (const int c = ai.compare(bi); c != 0)
        return c < 0 ? -1 : 1;
    const qsizetype len = qMax(af.size(), bf.size());
    const int c = af.leftJustified(len, QLatin1Char('0')).compare(bf.leftJustified(len, QLatin1Char('0')));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

int CompareBounds(const QString &a, const QString &b)
{
    if (isNumber(a) && isNumber(b)) {
        const bool negA = a.startsWith(QLatin1Char('-'));
        const bool negB = b.startsWith(QLatin1Char('-'));
        auto magnitude = [](const QString &s) {
            return (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) ? s.mid(1) : s;
        };
        const int m = compareMagnitude(magnitude(a), magnitude(b));
        const bool zeroA = compareMagnitude(magnitude(a), QStringLiteral("0")) == 0;
        const bool zeroB = compareMagnitude(magnitude(b), QStringLiteral("0")) == 0;
        const bool signA = negA && !zeroA;
        const bool signB = negB && !zeroB;
        if (signA != signB)
            return signA ? -1 : 1;
        return signA ? -m : m;
    }
    const int c = a.compare(b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void EditRangeCaption(int mode, QCheckBox *rangeCheck, QAbstractButton *fromButton, QAbstractButton *toButton,
                      QAbstractButton *exitButton, QLineEdit *editBox, int &which, bool &keyEnded,
                      bool &deleted, bool &escaped, BoundOrder order)
{
    switch (mode) {
    case 1: {
        const bool shown = rangeCheck->checkState() != Qt::Unchecked;
        if (!shown) {
            fromButton->setText(QString());
            toButton->setText(QString());
        }
        fromButton->setVisible(shown);
        toButton->setVisible(shown);
        return;
    }
    case 2: {
        keyEnded = deleted = escaped = false;
        if (exitButton)
            Form::SetCancel(exitButton, false);
        QAbstractButton *button = which == 0 ? fromButton : toButton;
        QPoint at = button->pos();
        if (button->parentWidget() != editBox->parentWidget())
            at = editBox->parentWidget()->mapFrom(button->window(), button->mapTo(button->window(), QPoint(0, 0)));
        button->setVisible(false);
        editBox->move(at);
        editBox->setVisible(true);
        editBox->raise();
        editBox->setText(button->text());
        editBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    case 3: {
        QAbstractButton *button = which != 0 ? toButton : fromButton;
        QString value = deleted ? QString() : editBox->text().trimmed().toUpper();
        if (escaped)
            value = button->text();
        editBox->setVisible(false);
        button->setText(value);
        button->setVisible(true);
        if (!escaped) {
            if (!value.isEmpty()) {
                if (which == 1) {
                    if (order(fromButton->text(), value) > 0)
                        fromButton->setText(value);
                } else if (order(toButton->text(), value) < 0) {
                    toButton->setText(value);
                }
            }
            if (keyEnded) {
                button->setFocus(Qt::OtherFocusReason);
                SendTabKey();
            }
        } else {
            button->setFocus(Qt::OtherFocusReason);
        }
        if (exitButton)
            Form::SetCancel(exitButton, true);
        return;
    }
    default:
        return;
    }
}

void FilterKeyAscii(int &key, bool digitsAllowed, bool lettersAllowed, bool dotAllowed, const QString &otherCodes,
                    bool toUpper)
{
    if (key == 13) {
        SendTabKey();
        return;
    }
    if (key == 8)
        return;
    if (key >= '0' && key <= '9') {
        if (!digitsAllowed)
            key = 0;
        return;
    }
    if (key == '.') {
        if (!dotAllowed)
            key = 0;
        return;
    }
    if (key >= 'A' && key <= 'Z') {
        if (!lettersAllowed)
            key = 0;
        return;
    }
    if (key >= 'a' && key <= 'z') {
        if (!lettersAllowed)
            key = 0;
        else if (toUpper)
            key -= 32;
        return;
    }
    const QString code = QStringLiteral("%1/").arg(key, 3, 10, QLatin1Char('0'));
    if (!otherCodes.contains(code))
        key = 0;
}

void KeyDigitsOnly(int &key)
{
    if (key == 13) {
        SendTabKey();
        return;
    }
    if (key == 8 || (key >= '0' && key <= '9'))
        return;
    key = 0;
}

KeyAsciiFilter NumberBoxKeys(QLineEdit *box, bool point)
{
    return [box, point](int &key) {
        if (key == 13) {
            SendTabKey();
            key = 0;
        } else if (key == '.') {
            if (!point || box->text().contains(QLatin1Char('.')))
                key = 0;
        } else if (key != 8 && (key < '0' || key > '9')) {
            key = 0;
        }
    };
}

CodeRangeEditor::CodeRangeEditor(QCheckBox *rangeCheck, QAbstractButton *fromButton, QAbstractButton *toButton,
                                 QAbstractButton *exitButton, QLineEdit *editBox, KeyAsciiFilter keyFilter, BoundOrder order)
    : QObject(editBox), m_check(rangeCheck), m_from(fromButton), m_to(toButton), m_exit(exitButton), m_edit(editBox),
      m_order(order)
{
    if (!keyFilter) {
        // Digits and Backspace only; Enter is left to the key-up below.
        keyFilter = [](int &key) {
            if (key != 8 && !(key >= '0' && key <= '9'))
                key = 0;
        };
    }
    InstallKeyAsciiFilter(m_edit, std::move(keyFilter));
    m_edit->installEventFilter(this);
    m_edit->setVisible(false);
    connect(m_check, &QCheckBox::stateChanged, this, [this] { run(1); });
    connect(m_from, &QAbstractButton::clicked, this, [this] {
        m_which = 0;
        run(2);
    });
    connect(m_to, &QAbstractButton::clicked, this, [this] {
        m_which = 1;
        run(2);
    });
    run(1);
}

QString CodeRangeEditor::fromValue() const { return m_from->text(); }
QString CodeRangeEditor::toValue() const { return m_to->text(); }
bool CodeRangeEditor::inUse() const { return m_check->checkState() != Qt::Unchecked; }

void CodeRangeEditor::run(int mode)
{
    if (mode == 2) {
        if (!m_open)
            m_exitWasCancel = m_exit && Form::IsCancel(m_exit);
        m_open = true;
    }
    if (mode == 3) {
        if (!m_open)
            return;
        m_open = false;
    }
    EditRangeCaption(mode, m_check, m_from, m_to, m_exit, m_edit, m_which, m_keyEnded, m_deleted, m_escaped, m_order);
    // An exit button that did not answer Escape before the edit does not after it.
    if (mode == 3 && m_exit && !m_exitWasCancel)
        Form::SetCancel(m_exit, false);
}

bool CodeRangeEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // After the line edit's own focus handling, which may place the cursor.
        QMetaObject::invokeMethod(this, [this] { m_edit->selectAll(); }, Qt::QueuedConnection);
        break;
    case QEvent::FocusOut:
        // A window losing activation is not the user leaving the box.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            run(3);
        break;
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat() || !m_open)
            break;
        const int k = key->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Delete || k == Qt::Key_Escape) {
            m_keyEnded = true;
            m_deleted = k == Qt::Key_Delete;
            m_escaped = k == Qt::Key_Escape;
            SendTabKey();
        }
        break;
    }
    default:
        break;
    }
    return false;
}
