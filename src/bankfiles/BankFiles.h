#pragma once

// Makes the windows of the bank files known to the report picker.
void RegisterBankFileWindows();

