#pragma once

void RegisterDimReportWindows();
