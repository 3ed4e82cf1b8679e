#include "frmReportes.h"

#include "FormBehaviour.h"
#include "Globals.h"
#include "OpeningWork.h"
#include "ReportRegistry.h"
#include "ShellBuilding.h"
#include "ShellPictures.h"
#include "Twips.h"
#include "WindowPlacement.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <QStyleOptionToolButton>
#include <QStyle>
#include <QStylePainter>

#include <memory>

namespace {

// A picture button whose caption wraps onto a second line, as the captions
// of the picker are longer than its buttons are wide.
class PickerButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        opt.icon = QIcon();
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
        const QRect area = rect().adjusted(3, 3, -3, -3);
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pm = icon().pixmap(iconSize(), mode);
        const int iconTop = area.top() + 2;
        p.drawPixmap(area.left() + (area.width() - iconSize().width()) / 2, iconTop, pm);
        const QRect textArea(area.left(), iconTop + iconSize().height() + 2, area.width(),
                             area.bottom() - iconTop - iconSize().height() - 2);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(textArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
    }
};

} // namespace

frmReportes::frmReportes(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmReportes"));
    setFixedSize(TwipsSize(6240, 7260));

    sstReportes = ShellControl<QTabWidget>(QStringLiteral("sstReportes"), TwipsRectPx(120, 360, 6000, 5640), this);
    sstReportes->setUsesScrollButtons(false);
    sstReportes->tabBar()->setExpanding(true);
    const QString tabs[kPickerTabs] = {QStringLiteral("Catálogos"), QStringLiteral("Periodo"),
                                       QStringLiteral("Mens/Bim"), QStringLiteral("Anuales"), QStringLiteral("Otros")};
    const int columns[] = {150, 1420, 2690, 3960};
    const int rows[] = {400, 1700, 3000, 4300};
    for (int t = 0; t < kPickerTabs; ++t) {
        auto *page = new QWidget;
        sstReportes->addTab(page, tabs[t]);
        for (int k = 0; k < kPickerButtonsPerTab; ++k) {
            const int index = t * kPickerButtonsPerTab + k;
            auto *b = new PickerButton(page);
            cmdPickReport.add(b);
            const PickerEntry *entry = FindPickerEntry(index);
            b->setText(entry ? entry->caption : QStringLiteral("Rep %1").arg(k + 1, 2, 10, QLatin1Char('0')));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(36, 36));
            // Grid on the tab as designed, measured from the tab's top edge.
            b->setGeometry(TwipsRectPx(columns[k % 4] + 240, rows[k / 4] - 330, 1120, 1260));
            QFont small = b->font();
            small.setPointSizeF(small.pointSizeF() * 0.85);
            b->setFont(small);
            b->hide();
            connect(b, &QToolButton::clicked, this, [this, index] { cmdPickReport_Click(index); });
        }
    }

    // The buttons' grid was measured from the top of the tab control with a
    // strip of 330 twips; the tab control grows by what the style's strip and
    // frame take beyond that, and the window with it, so that the last row
    // shows whole.
    const int lastRowBottom = TwipsToPixels(rows[3] - 330 + 1260);
    const int overhead = sstReportes->tabBar()->sizeHint().height()
                         + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, sstReportes) + 2;
    const int grow = qMax(0, lastRowBottom + overhead - sstReportes->height());
    sstReportes->resize(sstReportes->width(), sstReportes->height() + grow);
    setFixedSize(width(), height() + grow);

    cmdExitReportes = ShellControl<QPushButton>(QStringLiteral("cmdExitReportes"), TwipsRectPx(5280, 6080, 735, 495).translated(0, grow),
                                                QStringLiteral("Salir"), this);
    connect(cmdExitReportes, &QPushButton::clicked, this, [this] { cmdExitReportes_Click(); });

    fraCopyRight = new QFrame(this);
    fraCopyRight->setObjectName(QStringLiteral("fraCopyRight"));
    fraCopyRight->setFrameShape(QFrame::StyledPanel);
    fraCopyRight->setGeometry(TwipsRectPx(120, 6080, 5040, 900).translated(0, grow));
    imgCopyRight = ShellControl<QLabel>(QStringLiteral("imgCopyRight"), TwipsRectPx(90, 180, 540, 540), fraCopyRight);
    imgCopyRight->setPixmap(LogoPicture(QStringLiteral("V"), QColor(0x2E, 0x6D, 0xB4), 32));
    lblCopyRight = ShellControl<QLabel>(QStringLiteral("lblCopyRight"), TwipsRectPx(720, 120, 4200, 660), fraCopyRight);
    lblCopyRight->setWordWrap(true);
    QFont bold = lblCopyRight->font();
    bold.setBold(true);
    lblCopyRight->setFont(bold);
    lblCopyRight->setStyleSheet(QStringLiteral("color: #000080"));

    lblUserName = ShellControl<QLabel>(QStringLiteral("lblUserName"), TwipsRectPx(120, 60, 4000, 270), this);

    // Load
    lblCopyRight->setText(gCompanyName);
    DoEvents();
}

frmReportes::~frmReportes() = default;

void frmReportes::firstActivate()
{
    PlaceForm(gPosMenu, this, true, false);
    SetHourglass(true);
    DoEvents();
    for (int i = 0; i < cmdPickReport.count(); ++i) {
        QToolButton *b = cmdPickReport[i];
        b->setIcon(QIcon(PickerPicture(i)));
        b->setVisible(gPickerMask.mid(i, 1) == QLatin1String("1"));
        // A report whose window is not built yet is shown but cannot be opened.
        const PickerEntry *entry = FindPickerEntry(i);
        b->setEnabled(entry && IsReportWindowRegistered(entry->formName));
    }
    lblUserName->setText(gUserName);
    DoEvents();
    SetHourglass(false);
}

void frmReportes::cmdPickReport_Click(int index)
{
    const PickerEntry *entry = FindPickerEntry(index);
    if (!entry || !IsReportWindowRegistered(entry->formName))
        return;
    if (!entry->mode.isEmpty())
        gRepMode = entry->mode;
    // A Load that fails (a table it must create, a database that does not answer) is told,
    // and the window does not open.
    std::unique_ptr<QDialog> window;
    if (!RunOpeningWork(entry->caption, OpeningFailedText(), [&] { window.reset(CreateReportWindow(entry->formName, this)); }))
        return;
    if (!window)
        return;
    ShowChild(gPosPicker, this, window.get());
}

void frmReportes::cmdExitReportes_Click()
{
    StoreChildPos(gPosMenu, this);
    accept();
}
