#pragma once

#include <QString>

namespace demo {

// The report defaults files a newcomer's program folder gets with the demo
// settings, so that the windows open on choices that find the demo's data.
// `source` is the settings' data source ("sqlite:FOLDER").
void writeProgramDefaults(const QString &programFolder, const QString &source);

} // namespace demo
