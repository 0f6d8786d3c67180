#pragma once

#include <QComboBox>

// A combo box of pen widths (the decimal width as text, no data).
class QLineWidthCombobox : public QComboBox {
    Q_OBJECT

public:
    explicit QLineWidthCombobox(QWidget* parent = nullptr);

    void addWidth(int width);

signals:
    void SelectedItemChanged(int index);

public slots:
    void onClickPenWidget(int index);
};
