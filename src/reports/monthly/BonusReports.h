#pragma once

// Makes the bonus-provision window known to the report picker.
void RegisterBonusReportWindows();
