#pragma once

// What the printed-document windows build alike: the employee range frame
// under the name fraRango with its own captions.

#include "ControlBlocks.h"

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
