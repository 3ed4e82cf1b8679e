#pragma once

#include <QList>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

// The report picker opens every report window through this registry. A report
// area registers a factory per window it has built; a picker button whose
// window is not registered yet is shown disabled.
using ReportWindowFactory = std::function<QDialog *(QWidget *parent)>;

void RegisterReportWindow(const QString &formName, ReportWindowFactory factory);
void UnregisterReportWindow(const QString &formName);
void ClearReportWindows();
bool IsReportWindowRegistered(const QString &formName);
// A new window, owned by the caller; nullptr when none is registered.
QDialog *CreateReportWindow(const QString &formName, QWidget *parent);

// One defined picker button: its index (0-79), caption, the window it opens
// and the mode string it sets first (empty: gRepMode is left as it was).
struct PickerEntry
{
    int index;
    QString caption;
    QString formName;
    QString mode;
};

// The 47 defined buttons, in index order.
const QList<PickerEntry> &PickerCatalogue();
// The entry of a button; nullptr for a placeholder.
const PickerEntry *FindPickerEntry(int index);

// Defined buttons per tab, in tab order ("Catálogos" ... "Otros").
inline constexpr int kPickerTabs = 5;
inline constexpr int kPickerButtonsPerTab = 16;
inline constexpr int kPickerDefinedPerTab[kPickerTabs] = {4, 9, 10, 8, 16};

// 80 characters "1"/"0": which picker buttons are defined.
QString BuildPickerMask();
