#pragma once

// The report picker with the employee windows registered, open as the clerk finds it; the
// windows are unregistered again when it goes.

#include "EmployeeReports.h"
#include "Globals.h"
#include "ReportRegistry.h"
#include "WindowHarness.h"
#include "frmReportes.h"

struct EmployeeWindowsRegistered
{
    EmployeeWindowsRegistered()
    {
        ClearReportWindows();
        RegisterEmployeeReportWindows();
        gPickerMask = BuildPickerMask();
    }
    ~EmployeeWindowsRegistered() { ClearReportWindows(); }
};

struct EmployeePicker : EmployeeWindowsRegistered
{
    frmReportes picker;
    WindowHarness harness{&picker};

    ~EmployeePicker() { picker.reject(); }
    bool open() { return harness.open(); }
    // Presses the picker's button of that index, as the clerk does.
    bool press(int button) { return harness.click(QStringLiteral("cmdPickReport"), button); }
};
