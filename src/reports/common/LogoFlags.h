#pragma once

#include "Controls.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The logo controls of the envelope windows: the green flag (index 0) when the file named by
// the path box exists, the red one (index 1) when it does not, and the preview button enabled
// only with a file to show.
void ShowLogoFlags(const QLineEdit *path, const ControlArray<QLabel> &flags, QPushButton *showButton);
