#pragma once

// The folder chooser as a clerk uses it: the folder opened in its tree, then Aceptar.

#include "WindowHarness.h"
#include "frmTree.h"

#include <QString>
#include <QTest>

// Drives the next chooser the window opens to `folder`.
inline void chooseFolderInNextTree(UiHookScope &hooks, const QString &folder)
{
    hooks.driveNextModal([folder](WindowHarness &tree) {
        QVERIFY(qobject_cast<frmTree *>(tree.window())->openFolder(folder));
        QVERIFY(tree.click(QStringLiteral("cmdPathOK")));
    });
}
