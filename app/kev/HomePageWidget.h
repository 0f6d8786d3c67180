#pragma once

// The page of the home tab: New and Open, and the recently used documents by name (a double
// click opens one).

#include "customUi/CWidget.h"
#include "kev/IUiHomePage.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

class HomePageWidget : public CWidget, public IUiHomePage {
    Q_OBJECT

public:
    explicit HomePageWidget(QWidget* parent = nullptr);
    ~HomePageWidget() override;

    const QString& name() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    bool isName(const QString& name) const override { return name == m_name; }
    void updateRecentFiles(const std::vector<std::string>* paths) override;
    QWidget* widget() override { return this; }

    void retranslate() override;

public slots:
    void onNotifyLanguage();
    void slot_new_clicked();
    void slot_open_clicked();

private:
    void openItem(QListWidgetItem* item);

    QString m_name;
    QPushButton* m_btnNew;
    QPushButton* m_btnOpen;
    QListWidget* m_recent;
};
