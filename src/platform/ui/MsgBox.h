#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Button, icon and default-button codes of a message box, combined with |,
// and the answers it returns. The values are the classic toolkit's, so code
// written against them reads the same.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;

inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;

inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;

inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// The program's title, used as the caption of a box shown without one.
QString AppTitle();

// The window a message box is shown over: the top modal window, else the
// active window; nullptr when none is shown.
QWidget *MsgBoxOwner();

// Shows a modal message box over MsgBoxOwner() and returns the answer
// (vbOK, vbYes, ...). Captions are Spanish ("Aceptar", "Sí", ...). An empty
// title gives the program's title. Escape answers Cancel where the box has
// one (OK in an OK-only box); a Yes/No or Abort/Retry/Ignore box must be
// answered with a button.
int MsgBox(const QString &prompt, int buttons = vbOKOnly, const QString &title = QString());

namespace MsgBoxStyle {
// The parts of a style code.
inline int buttons(int style) { return style & 0x0F; }
inline int icon(int style) { return style & 0x70; }
// 0-based index of the default button, limited to the buttons the box has.
int defaultIndex(int style);
// Answers of the box's buttons, left to right, and their captions.
QList<int> answers(int style);
QStringList captions(int style);
// Answer given when the box is closed with Escape; 0 when it cannot be.
int escapeAnswer(int style);
}
