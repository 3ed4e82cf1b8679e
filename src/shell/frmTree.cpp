#include "frmTree.h"

#include "Globals.h"
#include "ShellBuilding.h"
#include "ShellPictures.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

namespace {

constexpr int kPathRole = Qt::UserRole;

// The drive (root) a path lies on: "C:/" on Windows, "/" elsewhere.
QString driveOf(const QString &path)
{
    for (const QFileInfo &d : QDir::drives()) {
        const QString root = d.absoluteFilePath();
        if (path.startsWith(root, Qt::CaseInsensitive))
            return root;
    }
    return QDir::rootPath();
}

} // namespace

frmTree::frmTree(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmTree"));
    setWindowTitle(QStringLiteral("Ruta"));
    setFixedSize(TwipsSize(5400, 5160));

    lblTreePath = ShellControl<QLabel>(QStringLiteral("lblTreePath"), TwipsRectPx(120, 120, 5160, 300), this);
    QFont bold = lblTreePath->font();
    bold.setBold(true);
    lblTreePath->setFont(bold);

    drvTree = ShellControl<QComboBox>(QStringLiteral("drvTree"), TwipsRectPx(120, 480, 5160, 330), this);
    for (const QFileInfo &d : QDir::drives())
        drvTree->addItem(QDir::toNativeSeparators(d.absoluteFilePath()), d.absoluteFilePath());

    dirTree = ShellControl<QListWidget>(QStringLiteral("dirTree"), TwipsRectPx(120, 900, 5160, 3480), this);
    connect(dirTree, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { openFolder(item->data(kPathRole).toString()); });

    cmdPathOK = ShellControl<QPushButton>(QStringLiteral("cmdPathOK"), TwipsRectPx(1560, 4560, 1200, 420),
                                          QStringLiteral("Aceptar"), this);
    SetDefault(cmdPathOK, true);
    connect(cmdPathOK, &QPushButton::clicked, this, [this] { cmdPathOK_Click(); });

    cmdExitTree = ShellControl<QPushButton>(QStringLiteral("cmdExitTree"), TwipsRectPx(2880, 4560, 1200, 420),
                                            QStringLiteral("Cancelar"), this);
    SetCancel(cmdExitTree, true);
    connect(cmdExitTree, &QPushButton::clicked, this, [this] { cmdExitTree_Click(); });

    // Load: the lists start at the process's current folder and drive.
    lblTreePath->setText(gTreeTitle);
    openFolder(QDir::currentPath());
    const int drive = drvTree->findData(driveOf(QDir::currentPath()));
    {
        const QSignalBlocker quiet(drvTree);
        drvTree->setCurrentIndex(drive);
    }
    connect(drvTree, &QComboBox::currentIndexChanged, this, [this] { drvTree_Change(); });
}

frmTree::~frmTree() = default;

void frmTree::firstActivate()
{
    PlaceForm(gPosTree, this, false, true);
    openFolder(gTreePath);
}

bool frmTree::openFolder(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable())
        return false;
    QDir dir(info.absoluteFilePath());
    const QString open = QDir::cleanPath(dir.absolutePath());
    const QStringList subfolders =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name | QDir::IgnoreCase);

    QStringList ancestors;
    QDir up(open);
    while (up.cdUp())
        ancestors.prepend(QDir::cleanPath(up.absolutePath()));

    dirTree->clear();
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon opened = style()->standardIcon(QStyle::SP_DirOpenIcon);
    int depth = 0;
    auto addItem = [&](const QString &full, const QString &name, const QIcon &icon) {
        auto *item = new QListWidgetItem(icon, QString(depth * 2, QLatin1Char(' ')) + name, dirTree);
        item->setData(kPathRole, full);
        return item;
    };
    for (const QString &a : std::as_const(ancestors)) {
        const QString name = QDir(a).dirName();
        addItem(a, name.isEmpty() ? QDir::toNativeSeparators(a) : name, opened);
        ++depth;
    }
    const QString openName = QDir(open).dirName();
    QListWidgetItem *current = addItem(open, openName.isEmpty() ? QDir::toNativeSeparators(open) : openName, opened);
    ++depth;
    for (const QString &s : subfolders)
        addItem(dir.filePath(s), s, closed);
    m_open = open;
    // The open folder is highlighted until the user highlights another one.
    dirTree->setCurrentItem(current);
    return true;
}

QString frmTree::highlightedPath() const
{
    const QListWidgetItem *item = dirTree->currentItem();
    return item ? item->data(kPathRole).toString() : m_open;
}

void frmTree::drvTree_Change()
{
    const QString drive = drvTree->currentData().toString();
    if (!openFolder(drive)) {
        const QSignalBlocker quiet(drvTree);
        drvTree->setCurrentIndex(drvTree->findData(driveOf(m_open)));
    }
}

void frmTree::cmdPathOK_Click()
{
    // The path exactly as the file system spells it: case matters on most systems.
    gTreePath = QDir::toNativeSeparators(highlightedPath());
    accept();
}

void frmTree::cmdExitTree_Click()
{
    reject();
}
