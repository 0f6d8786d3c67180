#pragma once

#include "UiPropertyObj.h"

#include <QMenu>

// The program's context menu: a QMenu that takes the common style sheet plus CMenu.qss.
class CMenu : public QMenu, public CUiPropertyObj {
    Q_OBJECT
public:
    explicit CMenu(QWidget* parent = nullptr);

    void initStyle();
};
