#pragma once

#include "canvas/dialogs/TextArrangeButtons.h"
#include "canvas/records/DS_Text.h"

#include <QWidget>

namespace Ui {
class TextStyleWidget;
}

// A compact panel for how a text is arranged and styled: horizontal or vertical writing, the
// alignments that fit the arrangement, bold, italic and point style. It holds one text record
// and hands a copy of it out after every change.
class TextStyleWidget : public QWidget {
    Q_OBJECT
public:
    explicit TextStyleWidget(QWidget* parent = nullptr);
    ~TextStyleWidget() override;

    void setParam(DS_Text param);

signals:
    void signal_apply(DS_Text param);
    void signal_more_settings();

private:
    void commit();
    void load();
    void commitAndApply();
    void onArrangeClicked();

    Ui::TextStyleWidget* ui;
    TextArrangeButtons m_arrange;
    DS_Text m_param;
};
