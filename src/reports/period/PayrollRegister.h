#pragma once

// Makes the payroll register window known to the report picker.
void RegisterPayrollRegisterWindows();
