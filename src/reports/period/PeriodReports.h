#pragma once

#include <QString>

// Makes the windows of the period payroll reports known to the report picker.
void RegisterPeriodReportWindows();

// The note a run shows in column B of its sheet while it reads: "Revisando Info Empleados"
// in the header while the employees load, then "Revisando Info" two rows below the last
// row written while it passes over employees it does not list. Both keep the cell's
// text and colour here and give them back when taken away.
class SheetWaitNote
{
public:
    void showHeader(int row);
    void hideHeader(int row);
    // The note below row, moved there if it showed elsewhere.
    void showBelow(int row);
    // showBelow unless the note already shows.
    void keepShowing(int row);
    void hide();

private:
    int m_row = -1;
    QString m_text;
    short m_colour = 0;
};
