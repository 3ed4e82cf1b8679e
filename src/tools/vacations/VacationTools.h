#pragma once

// Registers the vacation loader with the report picker.
void RegisterVacationToolWindows();
