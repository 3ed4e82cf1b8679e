#pragma once

// What the printed-document windows build alike: the employee range frame
// under the name fraRango with its own captions, the run controls with the
// window's "Salir", and the loading of the window.

#include "ControlBlocks.h"

class CodeRangeEditor;
class QObject;
class QString;

// The employee code range frame, which these windows call fraRango.
struct DocumentRangeBlock : CodeRangeBlock
{
    DocumentRangeBlock() = default;
    DocumentRangeBlock(const DocumentRangeBlock &) = delete;
    DocumentRangeBlock &operator=(const DocumentRangeBlock &) = delete;

    QGroupBox *&fraRango = fraRangoEmps;
};

// The usual code range frame at (left, top), named fraRango, captioned "Rango  Emps" and
// "Código Empleado Ini" / "Código Empleado Fin".
void BuildDocumentRange(QWidget *parent, int left, int top, DocumentRangeBlock &c);
// The range box and its bound buttons under one editor: codes take any character, the
// editor trims and upper-cases them; exitButton is the window's Esc.
CodeRangeEditor *WireDocumentRange(DocumentRangeBlock &c, QPushButton *exitButton, QObject *parent);

// The run block with the window's "Salir" (exitName, the Esc key) at its right; returns the "Salir".
QPushButton *BuildDocumentRunBlock(QWidget *window, RunBlock &c, const QString &exitName);
// The window loaded: the frame's title, the company's name, the company's database.
void LoadDocumentWindow(QGroupBox *frame, const QString &title, RunBlock &c);
