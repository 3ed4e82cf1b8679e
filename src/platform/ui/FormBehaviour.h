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
