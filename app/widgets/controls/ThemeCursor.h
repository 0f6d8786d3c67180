#pragma once

#include <QCursor>
#include <QString>

// A cursor from a picture of the theme's image folder, hot spot at its centre; an arrow when the
// picture cannot be read.
QCursor themeCursor(const QString& file);
