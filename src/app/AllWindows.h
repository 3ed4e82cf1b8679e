#pragma once

// Registers every report window the program has with the picker; the
// program and the test that opens every window call it.
void RegisterAllReportWindows();
