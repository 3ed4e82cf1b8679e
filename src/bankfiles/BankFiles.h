#pragma once

// Makes the windows of the bank files known to the report picker.
void RegisterBankFileWindows();

class QString;

// Whether the file may be written: it does not exist in folder yet, or the user
// answered that it be replaced.
bool ReplaceAllowed(const QString &folder, const QString &fileName, const QString &title);
