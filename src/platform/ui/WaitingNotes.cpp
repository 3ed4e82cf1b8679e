#include "WaitingNotes.h"

#include <QCoreApplication>
#include <QList>
#include <QTimer>

namespace waitingnotes {

namespace {

struct NotesState
{
    int holds = 0;
    bool flushQueued = false;
    QList<std::function<void()>> notes;
};

NotesState &notesState()
{
    static NotesState s;
    return s;
}

void flush()
{
    NotesState &s = notesState();
    s.flushQueued = false;
    // A note shown holds the others back while it is open; they follow it here.
    while (s.holds == 0 && !s.notes.isEmpty()) {
        const std::function<void()> show = s.notes.takeFirst();
        show();
    }
}

// From the event loop, not from the end of whatever held the notes (a box's caller goes on
// with its own work first).
void flushLater()
{
    NotesState &s = notesState();
    if (s.flushQueued || s.notes.isEmpty())
        return;
    if (!QCoreApplication::instance()) {
        flush();
        return;
    }
    s.flushQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { flush(); });
}

} // namespace

Hold::Hold() { ++notesState().holds; }

Hold::~Hold()
{
    if (--notesState().holds == 0)
        flushLater();
}

void tell(std::function<void()> show)
{
    NotesState &s = notesState();
    if (s.holds == 0 && s.notes.isEmpty()) {
        show();
        return;
    }
    s.notes.append(std::move(show));
    if (s.holds == 0)
        flushLater();
}

int waiting() { return int(notesState().notes.size()); }

} // namespace waitingnotes
