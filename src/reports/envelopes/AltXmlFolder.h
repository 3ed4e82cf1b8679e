#pragma once

#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The alternate XML folder controls of both envelope windows: showing them, choosing the folder and
// typing it. `changed` runs whenever the folder the defaults keep changes, `check` re-checks the folder.
struct AltXmlFolderControls
{
    QCheckBox *enable;
    QLineEdit *path;
    QPushButton *find;
    QLabel *marks[2];
};
void ConnectAltXmlFolder(QWidget *window, const AltXmlFolderControls &c, QString &rootOnEntry,
                         std::function<void()> changed, std::function<void()> check);
