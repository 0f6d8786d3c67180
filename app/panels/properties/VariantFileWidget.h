#pragma once

#include "VariantBaseWidget.h"

#include <memory>

class FileDataEntity;
namespace Ui {
class VariantFileWidget;
}

// The page of a file element: a text file or a spreadsheet, its path, the line (and field) to
// use, the increment, markings per line and cyclic reading.
class VariantFileWidget : public VariantBaseWidget {
    Q_OBJECT
public:
    explicit VariantFileWidget(QWidget* parent = nullptr);
    ~VariantFileWidget() override;

    void loadFromEntity() override;
    void applyToEntity() override;
    std::shared_ptr<DataSourceEntity> entity() override;

    // Either type button: shows its type and empties the path. Connected by pointer (see the
    // serial number page).
    void on_type_changed();

private slots:
    void on_btn_filePath_clicked();

private:
    // 1 text file, 3 spreadsheet.
    void showFileType(int type);
    int shownFileType() const;

    Ui::VariantFileWidget* ui;
    std::shared_ptr<FileDataEntity> m_entity;
};
