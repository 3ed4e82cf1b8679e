#pragma once

// Makes the IMSS notice windows known to the report picker.
void RegisterImssReportWindows();
