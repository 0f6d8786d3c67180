#pragma once

#include "dataSource/DataSourceEntityList.h"
#include "widgets/controls/CWidget.h"

#include <string>

namespace Ui {
class VariantWidget_RUX;
}

// The content editor of texts, bar codes and 2-D codes: the plain content, the variable-text flag
// and the ordered list of variable-data elements (add, modify, delete, move up and down through
// the element dialog). The host loads an object's values, and on signal_edit reads them back
// (readFromUi, then content, isVariantEnabled and dsEntityList) into the object.
class VariantWidget : public CWidget {
    Q_OBJECT
public:
    explicit VariantWidget(QWidget* parent = nullptr);
    ~VariantWidget() override;

    void setContent(std::wstring content);
    std::wstring content() const;
    void setDsEntityList(const DataSourceEntityList& list);
    DataSourceEntityList& dsEntityList();
    void setVariantEnabled(bool enabled);
    bool isVariantEnabled() const;

    // content := the box's text, flag := the check box.
    void readFromUi();
    // Shows the stored content, flag and elements.
    void updateUi();
    // Empties the elements and the content and clears the flag, then shows that.
    void clear();
    void setFontPromptVisible(bool visible);
    void setTextChangeNotify(bool notify);

signals:
    void signal_edit();
    void signal_textchanged();

public slots:
    void on_check_variable_stateChanged(int state);
    void on_btn_var_add_clicked();
    void on_btn_var_remove_clicked();
    void on_btn_var_moveup_clicked();
    void on_btn_var_movedown_clicked();
    void on_btn_var_edit_clicked();
    void on_edit_content_textChanged();
    void onNotifyLanguage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildList();
    // The current row when it names an element, else -1.
    int currentElement() const;

    Ui::VariantWidget_RUX* ui;
    DataSourceEntityList m_list;
    std::wstring m_content;
    bool m_variant = false;
    int m_rememberedRow = 0;
    int m_savedHeight = 0;
    bool m_notify = false;
};
