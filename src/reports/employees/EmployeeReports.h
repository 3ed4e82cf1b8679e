#pragma once

// Makes the windows of the employee data reports known to the report picker.
void RegisterEmployeeReportWindows();
