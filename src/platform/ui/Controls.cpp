#include "Controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

class SelectAllFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease) {
            // Queued: the line edit places the cursor itself after these events.
            auto *edit = static_cast<QLineEdit *>(watched);
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
        return false;
    }
};

} // namespace

void SelectAllOnEntry(QLineEdit *edit)
{
    edit->installEventFilter(new SelectAllFilter(edit));
}

SilentFill::SilentFill(QComboBox *combo) : m_combo(combo), m_blocker(combo)
{
    combo->clear();
}

SilentFill::~SilentFill()
{
    m_combo->setCurrentIndex(-1);
}

void SetControlIndex(QWidget *control, const QString &name, int index)
{
    control->setObjectName(name);
    control->setProperty(kControlIndexProperty, index);
}

int ControlIndex(const QObject *control)
{
    const QVariant v = control->property(kControlIndexProperty);
    bool ok = false;
    const int index = v.toInt(&ok);
    return v.isValid() && ok ? index : -1;
}

QString ControlKey(const QObject *control)
{
    const int index = ControlIndex(control);
    return index < 0 ? control->objectName()
                     : QStringLiteral("%1(%2)").arg(control->objectName()).arg(index);
}

QWidget *FindControl(const QWidget *root, const QString &name, int index)
{
    if (!root)
        return nullptr;
    auto matches = [&](const QWidget *w) {
        return w->objectName() == name && (index < 0 || ControlIndex(w) == index);
    };
    if (matches(root))
        return const_cast<QWidget *>(root);
    const auto children = root->findChildren<QWidget *>(name);
    for (QWidget *w : children)
        if (matches(w))
            return w;
    return nullptr;
}

QList<QWidget *> FindControlArray(const QWidget *root, const QString &name)
{
    QList<QWidget *> items;
    if (!root)
        return items;
    for (QWidget *w : root->findChildren<QWidget *>(name))
        if (ControlIndex(w) >= 0)
            items.append(w);
    std::stable_sort(items.begin(), items.end(), [](const QWidget *a, const QWidget *b) {
        return ControlIndex(a) < ControlIndex(b);
    });
    return items;
}

int CheckValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void SetCheckValue(QCheckBox *box, int value)
{
    if (value == 2)
        box->setTristate(true);
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void SetTag(QWidget *control, const QString &tag)
{
    control->setProperty(kTagProperty, tag);
}

QString Tag(const QObject *control)
{
    // Only set ones are looked up: a name lookup walks every class's properties first,
    // and the busy switch asks every control of a window, most of them untagged.
    if (!control->dynamicPropertyNames().contains(QByteArrayView(kTagProperty)))
        return QString();
    return control->property(kTagProperty).toString();
}

QString ControlText(const QWidget *control)
{
    if (auto *check = qobject_cast<const QCheckBox *>(control))
        return QString::number(CheckValue(check));
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(control))
        return edit->toPlainText();
    if (auto *edit = qobject_cast<const QTextEdit *>(control))
        return edit->toPlainText();
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (auto *list = qobject_cast<const QListWidget *>(control))
        return list->currentItem() ? list->currentItem()->text() : QString();
    if (auto *group = qobject_cast<const QGroupBox *>(control))
        return group->title();
    if (auto *bar = qobject_cast<const QProgressBar *>(control))
        return QString::number(bar->value());
    return QString();
}

namespace {
class TypedSeparatorFilter : public QObject
{
public:
    TypedSeparatorFilter(QDateTimeEdit *box, QLineEdit *edit) : QObject(box), m_edit(edit) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() != 1 || typed.at(0).isLetterOrNumber() || typed.at(0).isSpace())
            return false;
        // At the start of a section, just after that very separator: the box
        // has already moved on, so the key moves nothing.
        const int pos = m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
        return pos > 0 && m_edit->text().at(pos - 1) == typed.at(0);
    }

private:
    QLineEdit *m_edit;
};
} // namespace

void AcceptTypedSeparators(QDateTimeEdit *box)
{
    if (auto *edit = box->findChild<QLineEdit *>())
        box->installEventFilter(new TypedSeparatorFilter(box, edit));
}
