#pragma once

// The RFC validation tool's Excel list of the current selection.

#include "ValidaRfc.h"

#include <functional>

namespace validarfc {

struct ListResult {
    int employees = 0;
    bool aborted = false;
};

// Writes the sheet "Valida RFC" into a new workbook on gXlApp / gXlBook / gXlSheet,
// one row per selected employee in the selection's order. The three texts are the
// chosen status, department and order items, for the subtitle. `progress` may pump
// events; gAbort set meanwhile stops the list after the current employee.
ListResult WriteValidaRfcList(const WorkTable &table, const QString &statusText, const QString &departmentText,
                              const QString &orderText, const std::function<void(int, const QString &)> &progress = {});

} // namespace validarfc
