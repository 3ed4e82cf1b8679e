#pragma once

void RegisterClientReportWindows();
