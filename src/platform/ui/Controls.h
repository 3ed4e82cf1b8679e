#pragma once

#include <QList>
#include <QSignalBlocker>
#include <QString>
#include <QVariant>
#include <QWidget>

// Controls are known by their control name, kept as objectName, so that code
// and tests can find them. A control array is a set of widgets sharing one
// name, each carrying its index in the dynamic property "index".
// Setting a control's value from code must run its handler as a user action
// does: connect handlers to toggled / currentIndexChanged / itemChanged /
// currentRowChanged / textChanged, never to clicked (which code does not emit).
// Filling a list runs no handler: fill it under a QSignalBlocker.

inline constexpr char kControlIndexProperty[] = "index";
inline constexpr char kTagProperty[] = "Tag";

void SetControlIndex(QWidget *control, const QString &name, int index);
// Index of a control array element; -1 for a plain control.
int ControlIndex(const QObject *control);
// "name" for a plain control, "name(i)" for an array element.
QString ControlKey(const QObject *control);
// The named control under root (root itself included); with index >= 0 the
// element of that control array. nullptr when there is none.
QWidget *FindControl(const QWidget *root, const QString &name, int index = -1);
template<class T>
T *FindControlAs(const QWidget *root, const QString &name, int index = -1)
{
    return qobject_cast<T *>(FindControl(root, name, index));
}
// Elements of a control array ordered by index.
QList<QWidget *> FindControlArray(const QWidget *root, const QString &name);

// A window's array of like controls; elements are added in index order.
template<class T>
class ControlArray
{
public:
    explicit ControlArray(QString name = QString()) : m_name(std::move(name)) {}
    int add(T *control)
    {
        const int index = int(m_items.size());
        SetControlIndex(control, m_name, index);
        m_items.append(control);
        return index;
    }
    T *operator[](int index) const { return m_items.value(index); }
    int count() const { return int(m_items.size()); }
    // The index of control in this array, -1 when it is not an element.
    int indexOf(const QObject *control) const
    {
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i] == control)
                return i;
        return -1;
    }
    const QString &name() const { return m_name; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    QString m_name;
    QList<T *> m_items;
};

class QComboBox;
// Filling a list runs no handler and leaves nothing chosen; a filler that
// chooses an item afterwards does so as a user would, running the handler.
// (A Qt combo would select its first item and run the handler on the first add.)
class SilentFill
{
public:
    explicit SilentFill(QComboBox *combo);
    ~SilentFill();
    SilentFill(const SilentFill &) = delete;
    SilentFill &operator=(const SilentFill &) = delete;

private:
    QComboBox *m_combo;
    QSignalBlocker m_blocker;
};

class QLineEdit;
// A click in the box and its getting the focus select its whole text.
void SelectAllOnEntry(QLineEdit *edit);

class QCheckBox;
// A check box's Value: 0 unchecked, 1 checked, 2 grayed. Setting it runs the
// box's handlers (toggled / stateChanged) when it changes.
int CheckValue(const QCheckBox *box);
void SetCheckValue(QCheckBox *box, int value);

// The free text every control carries for the window's own use.
void SetTag(QWidget *control, const QString &tag);
QString Tag(const QObject *control);

// The text a control shows: label, button, edit, check state, combo choice.
// Used to record what a window showed; empty for controls without a text.
QString ControlText(const QWidget *control);

class QDateTimeEdit;
// Lets a date box take a date typed in its display format ("2025-01-01" in a
// "yyyy-MM-dd" box). Qt moves to the next section when a section is full and
// again on the separator that follows, so the typed separator skipped a
// section; a separator typed just after that move is now taken as typed.
void AcceptTypedSeparators(QDateTimeEdit *box);
