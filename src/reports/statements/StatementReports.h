#pragma once

// Registers the statement windows with the report picker.
void RegisterStatementWindows();
