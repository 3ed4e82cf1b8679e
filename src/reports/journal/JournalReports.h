#pragma once

// The journal-entry windows, registered with the report picker.
void RegisterJournalWindows();
