#pragma once

#include "UiGlobals.h"

class AnimationControl;
class QDialog;
class QWidget;

// "Vireldo  5.2  (5.2.0)": title, version text, program version.
QString StandardCaption();

// Puts a window where its opener stood (elements 1 to 4 of pos): at the
// opener's top-left corner, or with centre on, centred on each axis on which
// the window is smaller than the opener; always inside the available area of
// the screen. Sizes are never changed. Positions are the outer (frame)
// rectangle, as the opener's were stored. With setCaption on, the window gets
// the standard caption.
void PlaceForm(const WindowPos &pos, QWidget *window, bool setCaption, bool centre);

// The number a Tag text stands for: its leading numeric part (blanks are
// skipped); empty or non-numeric text reads as 0.
double TagNumber(const QString &tag);

// Switches a report window between its idle and its running look. The run
// button is hidden while busy; every control of the run button's window is
// switched by its Tag: "1" disabled while busy, "2" shown only while busy,
// "3" hidden while busy; others are left alone. While busy, "gears.avi" from
// the program folder plays in the animation control when the file exists and
// can be played. Ends with one DoEvents so the window repaints; back to idle, the clerk's
// clicks and keys made during the work are dropped there (DropWaitingInput).
void SetFormBusy(bool busy, QWidget *runButton, AnimationControl *animation);
// The same switch without the DoEvents: the new look is painted by the next
// event loop that runs, with whatever else changed by then.
void SwitchFormBusy(bool busy, QWidget *runButton, AnimationControl *animation);

// The hand-over of a window position between an opener and its modal child.
// Opener: keep its rectangle in pos (elements 1 to 4).
void StoreOpenerRect(WindowPos &pos, const QWidget *opener);
// Opener: move out of sight below the screen (Top = screen height + 200 twips).
void MoveOutOfSight(QWidget *opener);
// Child, on exit: leave its own Left and Top in elements 1 and 2.
void StoreChildPos(WindowPos &pos, const QWidget *child);
// Opener, after the child closed: take the Left and Top the child left (kept
// inside the screen's available area).
void RestoreFromChild(const WindowPos &pos, QWidget *opener);
// Where the window system does not honour a move below the screen (Wayland
// places windows itself, X11 window managers keep a title bar in sight), the
// opener is hidden while its child is shown instead of being moved below the
// screen. Decided from the platform; tests may force either way.
bool PlatformMovesWindowsOffScreen(const QString &platformName);
bool OpenerHidesForChild();
void SetOpenerHidesForChild(bool hide);
// The opener's whole side: store, move away (unless stayInPlace, as for the
// log window and the folder chooser), show the child modally, come back.
int ShowChild(WindowPos &pos, QWidget *opener, QDialog *child, bool stayInPlace = false);
