#pragma once

// "Póliza SOLOMON": one period's payroll as a SOLOMON journal-entry import
// sheet, with the lines whose account could not be completed on a sheet apart.

#include "JournalWindow.h"

class frmRep_501 : public JournalWindow
{
    Q_OBJECT
public:
    explicit frmRep_501(QWidget *parent = nullptr);
    static QString ReportTitle();   // " Póliza para SOLOMON "

protected:
    void runReport(ReportRun &run) override;
};
