#pragma once

// Makes the accumulations window known to the report picker.
void RegisterAccumulatedReportWindows();
