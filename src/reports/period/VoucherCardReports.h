#pragma once

// Makes the voucher-card load window known to the report picker.
void RegisterVoucherCardWindows();
