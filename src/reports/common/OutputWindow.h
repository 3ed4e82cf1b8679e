#pragma once

// What the windows that write a file share (the bank files, the IMSS salary notices,
// the vacation load, the movement tool): the row of the folder the file goes to with its
// chooser. Inline: these few lines serve windows of
// several libraries.

#include "ControlBlocks.h"
#include "Form.h"
#include "RunOutcome.h"
#include "ShellDialogs.h"
#include "WindowBuilding.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

// The folder the file goes to: its caption, the chosen folder and the "..." button.
struct OutputFolderBlock
{
    QLabel *lblPath = nullptr;
    QLabel *lblPathValor = nullptr;
    QPushButton *cmdTree = nullptr;
};

// The folder row at (240, top): the caption captionWidth twips wide, the folder in a sunken
// panel under it and "..." at its right.
inline void BuildOutputFolder(QWidget *parent, int top, const QString &caption, int captionWidth, OutputFolderBlock &c)
{
    using namespace windowbuilding;
    c.lblPath = label(parent, QStringLiteral("lblPath"), caption, tw(240, top, captionWidth, 255));
    c.lblPathValor = label(parent, QStringLiteral("lblPathValor"), QString(), tw(240, top + 260, 8900, 330));
    c.lblPathValor->setFrameShape(QFrame::Panel);
    c.lblPathValor->setFrameShadow(QFrame::Sunken);
    c.cmdTree = make<QPushButton>(parent, QStringLiteral("cmdTree"), tw(9240, top + 230, 720, 390));
    c.cmdTree->setText(QStringLiteral("..."));
}

// "...": the folder chooser titled with the row's caption, opened on the shown folder; the
// chosen one is shown and the focus goes back to the button.
inline void ChooseOutputFolder(QWidget *window, const OutputFolderBlock &c)
{
    c.lblPathValor->setText(ShowFolderChooser(window, c.lblPath->text(), c.lblPathValor->text()));
    c.cmdTree->setFocus();
}

