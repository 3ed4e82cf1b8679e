#pragma once

#include "Form.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// The folder chooser: a drive list and a folder list (the open folder's
// ancestors, the open folder and its subfolders). gTreeTitle and gTreePath
// go in; "Aceptar" puts the highlighted folder in gTreePath, exactly as the
// file system spells it; "Cancelar" leaves gTreePath alone.
class frmTree : public Form
{
    Q_OBJECT
public:
    explicit frmTree(QWidget *parent = nullptr);
    ~frmTree() override;

    // Opens the folder list at path; false (and nothing changed) when it cannot.
    bool openFolder(const QString &path);
    QString openFolderPath() const { return m_open; }
    // The highlighted folder, or the open folder when none is.
    QString highlightedPath() const;

    void drvTree_Change();
    void cmdPathOK_Click();
    void cmdExitTree_Click();

    QLabel *lblTreePath;
    QComboBox *drvTree;
    QListWidget *dirTree;
    QPushButton *cmdPathOK;
    QPushButton *cmdExitTree;

protected:
    void firstActivate() override;

private:
    QString m_open;
};
