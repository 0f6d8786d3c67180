#pragma once

#include <QObject>

// Installed on a label: a double click copies the label's text to the clipboard and says so in a
// tooltip at the cursor.
class MouseEventFilter : public QObject {
    Q_OBJECT

public:
    MouseEventFilter();

    bool eventFilter(QObject* watched, QEvent* event) override;
};
