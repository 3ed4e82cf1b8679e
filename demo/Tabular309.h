#pragma once

#include <QString>

namespace demo {

// Defs_309.Key and Defs_309_2.Key in folder, unless there are some: the
// accumulated tabular report opens with salary, overtime, tax and social
// security concepts chosen (days and hours as quantity columns) and a few
// employee columns, so its default run shows something.
void writeTabularDefaults(const QString &folder);

} // namespace demo
