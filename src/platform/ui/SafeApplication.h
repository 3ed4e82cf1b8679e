#pragma once

#include <QApplication>
#include <QLocale>

class QFileDialog;

// The program's application object. An error that escapes an event handler
// (a lost connection while a window fills its lists, say) would otherwise end
// the program; here it is shown in a message box and the window goes on.
class SafeApplication : public QApplication
{
public:
    SafeApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Loads Qt's own Spanish texts (file dialogs, standard buttons, context menus)
// from folder, by default the folder of Qt's translations that the system
// ships. Returns false and changes nothing when they are not there.
bool InstallQtSpanishTranslations(const QString &folder = QString());

// Mexico's Spanish, for the dates the clerk reads in Qt's own widgets.
QLocale MexicanLocale();
// Qt's own file dialog shows the files' dates in the system's locale, which on a
// machine set to C or English reads "Dec": the date column is given in Mexican
// Spanish instead. A native dialog (Windows) keeps its own.
void ShowDatesInMexicanSpanish(QFileDialog &dialog);
// QFileDialog::getOpenFileName with the dates above; empty when the clerk cancels.
QString ChooseFileToOpen(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
