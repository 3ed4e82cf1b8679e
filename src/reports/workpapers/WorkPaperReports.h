#pragma once

// The picker's "Perceps Vbles IMSS" and "ISN" windows.
void RegisterWorkPaperWindows();
