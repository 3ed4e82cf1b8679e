#include "LinkedReview.h"

#include "Controls.h"
#include "Form.h"
#include "Linked.h"
#include "WindowBuilding.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace windowbuilding;

void BuildLinkedReviewFrame(QWidget *window, const LinkedReviewControls &c)
{
    c.fraShowEmpsVincu = make<QGroupBox>(window, QStringLiteral("fraShowEmpsVincu"), tw(60, 0, 6340, 6180));
    c.fraShowEmpsVincu->setTitle(QStringLiteral(" Empleados Vinculados con Campo  (  ) "));
    c.lstShowEmpsVincu = make<QListWidget>(c.fraShowEmpsVincu, QStringLiteral("lstShowEmpsVincu"), tw(100, 300, 6140, 5200));
    c.lblMessage = label(c.fraShowEmpsVincu, QStringLiteral("lblMessage"), QString(), tw(670, 1500, 5000, 2055));
    c.lblMessage->setStyleSheet(QStringLiteral("color: blue"));
    c.lblMessage->setVisible(false);
    c.cmdExitShowEmpsVincu = make<QPushButton>(c.fraShowEmpsVincu, QStringLiteral("cmdExitShowEmpsVincu"),
                                               tw(4840, 5600, 1400, 450));
    c.cmdExitShowEmpsVincu->setText(QStringLiteral("Salir"));
    SetTag(c.cmdExitShowEmpsVincu, QStringLiteral("1"));
    c.fraShowEmpsVincu->setVisible(false);
}

void OpenLinkedReview(const LinkedReviewSwitch &s, const QComboBox *field, QListWidget *list, QLabel *message)
{
    s.mainFrame->setVisible(false);
    Form::SetCancel(s.exitButton, false);
    s.runButton->setEnabled(false);
    s.exitButton->setEnabled(false);
    QString caption = s.review->title();
    caption = caption.left(caption.indexOf(QLatin1Char('(')) + 1) + field->currentText() + QStringLiteral(") ");
    s.review->setTitle(caption);
    s.review->setVisible(true);
    Form::SetCancel(s.reviewExit, true);
    ReviewLinkedEmployees(field, list, message);
}

void CloseLinkedReview(const LinkedReviewSwitch &s)
{
    Form::SetCancel(s.reviewExit, false);
    s.review->setVisible(false);
    s.mainFrame->setVisible(true);
    s.exitButton->setEnabled(true);
    Form::SetCancel(s.exitButton, true);
}
