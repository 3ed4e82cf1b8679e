#pragma once

// Registers the movement clean-up with the report picker.
void RegisterMovementToolWindows();
