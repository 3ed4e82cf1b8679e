#include "UiTestHooks.h"

#include "Controls.h"

#include <QDialog>
#include <QQueue>

namespace UiTestHooks {

namespace {
struct State
{
    bool enabled = false;
    QQueue<BoxDriver> answers;
    QList<ShownBox> boxes;
    QQueue<ModalDriver> drivers;
    QList<ShownWindow> windows;
};
State &state()
{
    static State s;
    return s;
}

// The first queued item into item; false when the queue is empty.
template<class T>
bool takeFirst(QQueue<T> &queue, T &item)
{
    if (queue.isEmpty())
        return false;
    item = queue.dequeue();
    return true;
}

// Appends a record; its index gives it back to be completed.
template<class T>
int appendRecord(QList<T> &records, const T &record)
{
    records.append(record);
    return int(records.size()) - 1;
}

template<class T>
T *recordAt(QList<T> &records, int index)
{
    return index >= 0 && index < records.size() ? &records[index] : nullptr;
}
} // namespace

void enable() { state().enabled = true; }
void disable()
{
    reset();
    state().enabled = false;
}
bool isEnabled() { return state().enabled; }
void reset()
{
    const bool on = state().enabled;
    state() = State();
    state().enabled = on;
}

void queueBoxAnswer(int answer)
{
    state().answers.enqueue([answer](const ShownBox &) { return answer; });
}
void queueBoxDriver(BoxDriver driver) { state().answers.enqueue(std::move(driver)); }
int pendingBoxAnswers() { return int(state().answers.size()); }
const QList<ShownBox> &shownBoxes() { return state().boxes; }

bool takeBoxDriver(BoxDriver &driver) { return takeFirst(state().answers, driver); }

int recordBox(const ShownBox &box) { return appendRecord(state().boxes, box); }
ShownBox *boxRecord(int index) { return recordAt(state().boxes, index); }

void queueModalDriver(ModalDriver driver) { state().drivers.enqueue(std::move(driver)); }
int pendingModalDrivers() { return int(state().drivers.size()); }
const QList<ShownWindow> &shownWindows() { return state().windows; }

bool takeModalDriver(ModalDriver &driver) { return takeFirst(state().drivers, driver); }

int recordWindow(const ShownWindow &window) { return appendRecord(state().windows, window); }
ShownWindow *windowRecord(int index) { return recordAt(state().windows, index); }

ShownWindow snapshot(QDialog *dialog)
{
    ShownWindow w;
    w.name = dialog->objectName();
    w.title = dialog->windowTitle();
    for (QWidget *child : dialog->findChildren<QWidget *>()) {
        if (child->objectName().isEmpty() || child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        w.controls.insert(ControlKey(child), ControlText(child));
    }
    return w;
}

} // namespace UiTestHooks
