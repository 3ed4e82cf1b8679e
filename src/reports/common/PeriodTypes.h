#pragma once

#include "Catalogs.h"

#include <QString>

class QListWidget;

// A period type's name as the windows list it: trimmed, the word "Periodo"
// (any case) dropped.
QString CleanPeriodTypeName(const QString &name);

// The company's period types (nom10023, by id) into the window's list, every
// one ticked, and into periodTypes as (1 id, 2 name) in the same order. The
// list's signals are held meanwhile.
void FillPeriodTypeList(QListWidget *list, TextGrid &periodTypes);
