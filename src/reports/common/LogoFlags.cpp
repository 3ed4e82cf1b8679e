#include "LogoFlags.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void ShowLogoFlags(const QLineEdit *path, const ControlArray<QLabel> &flags, QPushButton *showButton)
{
    const QString file = path->text().trimmed();
    const bool exists = !file.isEmpty() && QFileInfo(file).isFile();
    flags[0]->setVisible(exists);
    flags[1]->setVisible(!exists);
    showButton->setEnabled(exists);
}
