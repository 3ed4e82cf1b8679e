#pragma once

void RegisterAnnualReportWindows();
