#pragma once

// Texts of the printed documents.

#include "Currency.h"

#include <QString>

// The amount rounded half to even to cents with thousands commas and two
// decimals, its sign in front: "-1,234.50".
QString GroupedAmount(Currency amount);

// A value shown through a picture of "@" placeholders ("@@-@@-@@-@@@@-@"):
// the characters fill the placeholders from the right, missing ones are
// blanks and surplus ones stand in front.
QString FormatPlaceholders(const QString &value, const QString &picture);
