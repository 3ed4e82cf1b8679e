#pragma once

// Makes the overtime and monthly incidences windows known to the report picker.
void RegisterAttendanceReportWindows();
