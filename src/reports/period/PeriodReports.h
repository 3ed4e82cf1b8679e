#pragma once

// Makes the windows of the period payroll reports known to the report picker.
void RegisterPeriodReportWindows();
