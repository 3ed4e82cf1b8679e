#pragma once

// "Póliza DYNAMICS": one period's payroll as a DYNAMICS journal-entry import
// sheet, the lines of departments without account on a sheet apart.

#include "JournalWindow.h"

class frmRep_506 : public JournalWindow
{
    Q_OBJECT
public:
    explicit frmRep_506(QWidget *parent = nullptr);
    static QString ReportTitle();   // " Póliza para DYNAMICS "

protected:
    void runReport(ReportRun &run) override;
};
