#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Shows a window modally and returns when it has been closed, with the
// dialog's result code. Under the test hooks the window is handed to the
// queued driver instead of waiting for a user (see UiTestHooks.h).
int ShowModal(QDialog *window);

// Lets the window system run once: repaints, clicks on an abort button.
void DoEvents();

// The clerk's clicks and keys made while the program could not act on them (a run going on, a
// save waiting) are held by the window system until the event loop turns; delivered after the
// work they would land on whatever its end put under the pointer ("Generar Reporte" back in its
// place). These two never deliver them: the clicks, keys, wheel turns and shortcuts are dropped.
// A window opened meanwhile (a message box) takes its own input as usual.
//
// DoEvents for waiting work: repaints and timers, the clerk's input dropped.
void DoEventsDroppingInput();
// At the end of work the clerk started: what is waiting to be delivered is delivered, except his
// input made meanwhile, which is dropped. Input made afterwards acts as usual.
void DropWaitingInput();

// The hourglass pointer is on or off, whatever was set before: calls do not
// stack, so one "off" always restores the normal pointer.
void SetHourglass(bool on);
bool IsHourglass();

// Queues one Tab keystroke. It reaches the control that has the focus once
// the current handler has returned, and moves the focus on as a user's Tab.
void SendTabKey();

// Routes a control's character keystrokes through a filter working on the
// character code (Enter 13, Backspace 8, Escape 27, letters and digits by
// their code), as KeyPress handlers do. The filter may change the code (the
// control then receives the new character) or set it to 0 (swallowed).
// Enter is never passed on to the control, so it cannot trigger a window's
// default button. Keys without a character (arrows, Delete) are not filtered.
using KeyAsciiFilter = std::function<void(int &keyAscii)>;
void InstallKeyAsciiFilter(QWidget *control, KeyAsciiFilter filter);
