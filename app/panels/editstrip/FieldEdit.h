#pragma once

// The number fields of the top edit tool bar: a line edit that shows its value as a label until it
// is clicked.

#include "widgets/controls/QLabelEditCtrl.h"

#include <QLineEdit>

using FieldEdit = QLabelEditCtrl<QLineEdit>;
