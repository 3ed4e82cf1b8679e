#include "UiTestHooks.h"

#include "Controls.h"

#include <QDialog>
#include <QQueue>

namespace UiTestHooks {

namespace {
struct HooksState
{
    bool enabled = false;
    QQueue<BoxDriver> answers;
    QList<ShownBox> boxes;
    QQueue<ModalDriver> drivers;
    QList<ShownWindow> windows;
};
HooksState &hooksState()
{
    static HooksState s;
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

void enable() { hooksState().enabled = true; }
void disable()
{
    reset();
    hooksState().enabled = false;
}
bool isEnabled() { return hooksState().enabled; }
void reset()
{
    const bool on = hooksState().enabled;
    hooksState() = HooksState();
    hooksState().enabled = on;
}

void queueBoxAnswer(int answer)
{
    hooksState().answers.enqueue([answer](const ShownBox &) { return answer; });
}
void queueBoxDriver(BoxDriver driver) { hooksState().answers.enqueue(std::move(driver)); }
int pendingBoxAnswers() { return int(hooksState().answers.size()); }
const QList<ShownBox> &shownBoxes() { return hooksState().boxes; }

bool takeBoxDriver(BoxDriver &driver) { return takeFirst(hooksState().answers, driver); }

int recordBox(const ShownBox &box) { return appendRecord(hooksState().boxes, box); }
ShownBox *boxRecord(int index) { return recordAt(hooksState().boxes, index); }

void queueModalDriver(ModalDriver driver) { hooksState().drivers.enqueue(std::move(driver)); }
int pendingModalDrivers() { return int(hooksState().drivers.size()); }
const QList<ShownWindow> &shownWindows() { return hooksState().windows; }

bool takeModalDriver(ModalDriver &driver) { return takeFirst(hooksState().drivers, driver); }

int recordWindow(const ShownWindow &window) { return appendRecord(hooksState().windows, window); }
ShownWindow *windowRecord(int index) { return recordAt(hooksState().windows, index); }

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
