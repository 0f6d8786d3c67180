#pragma once

// The page of the home tab: New and Open, and the recently used documents as thumbnails of their
// drawings. A double click opens a document; the context menu opens, renames or removes it from
// the list; the caption can be edited in place to rename the file.

#include "IUiHomePage.h"
#include "widgets/controls/CWidget.h"
#include "widgets/controls/ImageListView.h"

class QLabel;
class QPushButton;
class QTabWidget;

class HomePageWidget : public CWidget, public IUiHomePage {
    Q_OBJECT
    Q_INTERFACES(IUiHomePage)

public:
    explicit HomePageWidget(QWidget* parent = nullptr);
    ~HomePageWidget() override;

    const QString& name() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    bool isName(const QString& name) const override { return name == m_name; }
    void updateRecentFiles(const std::vector<std::string>* paths) override;
    QWidget* widget() override { return this; }

    void retranslate() override;

    ImageListView* recentList() const { return m_list; }

public slots:
    void onNotifyLanguage();
    void slot_new_clicked();
    void slot_open_clicked();
    void slot_double_clicked(ImageListView::Image& img, Qt::MouseButton button, QModelIndex& index);
    void slot_rightKey_clicked(ImageListView::Image& img, Qt::MouseButton button, QModelIndex& index);
    void slot_text_changed(ImageListView::Image& img, QString text, QModelIndex& index);
    void on_btnHelp_clicked();

private:
    void buildForm();
    void removeEntry(const QString& path, const QModelIndex& index);

    QString m_name;
    QLabel* m_labelLogo = nullptr;
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnRecentFile = nullptr;
    QPushButton* m_btnOpen = nullptr;
    QPushButton* m_btnHelp = nullptr;
    QPushButton* m_btnClickNewFile = nullptr;
    QLabel* m_lblRecentFiles = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_tab = nullptr;
    ImageListView* m_list = nullptr;
};
