#pragma once

// The yearly profit-sharing and retirement-plan windows of the report picker.
void RegisterProfitSharingWindows();
