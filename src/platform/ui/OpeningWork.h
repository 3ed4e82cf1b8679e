#pragma once

// The work that opens a window: its Load (building it, the queries and tables it
// needs before it shows) and its first activation (filling its lists).

#include <QString>

#include <functional>

// Runs work meanwhile turning the event loop now and then: a long statement, or a wait
// for a database another program holds, leaves the windows painted and their timers
// running. The clerk's clicks and keys wait until the work is done, so nothing of the
// half-filled window can run under it. A failure is told in a message box:
// headline, the reason in Spanish, the database's own text; the statement that failed
// goes only to the diagnostic log. False when the work failed.
bool RunOpeningWork(const QString &title, const QString &headline, const std::function<void()> &work);

// "No se pudo abrir la ventana.": the window's Load failed and the window does not open.
QString OpeningFailedText();
// A first activation that failed leaves the window open with what it could read; it
// generates no report (the run refuses, the run button is disabled with this as its tip).
QString OpeningIncompleteText();
