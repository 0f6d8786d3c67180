#pragma once

#include "widgets/controls/CDialog.h"

class QLabel;

// The windows that show a page of the online services: large, margin-free, their whole client
// area one widget named "widget" where the page goes. This build has no online pages, so that
// widget says the service is not available. Each is one window for the whole run; closing it
// only hides it.
class OnlinePageDialog : public CDialog {
    Q_OBJECT

public:
    ~OnlinePageDialog() override;

    // The place of the page.
    QWidget* pageWidget() const { return m_page; }

protected:
    OnlinePageDialog(QWidget* parent, const char* name, const QString& title, const QString& notice);

private:
    QWidget* m_page = nullptr;
};

// The AI painting window, over the main window, with a minimise button.
class AiDialog : public OnlinePageDialog {
    Q_OBJECT

public:
    // Made on first use with the main window as parent.
    static AiDialog* instance();

private:
    explicit AiDialog(QWidget* parent);
};

// The online gallery window, over the main window.
class OnlineGalleryPageDialog : public OnlinePageDialog {
    Q_OBJECT

public:
    // Made on first use with the main window as parent.
    static OnlineGalleryPageDialog* instance();

private:
    explicit OnlineGalleryPageDialog(QWidget* parent);
};

// The personal centre, opened modally from the account button; made without parent and kept.
class LoginPageDialog : public OnlinePageDialog {
    Q_OBJECT

public:
    static LoginPageDialog* instance();
    int exec() override;

private:
    LoginPageDialog();
};
