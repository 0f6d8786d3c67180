#pragma once

// The head of one tab in the document tab strip: an optional icon, the document's title, a
// modified mark and a close button. A title keeps the id of its tab and reports clicks, close and
// rename requests by that id; the dock decides what they do.

#include "widgets/controls/CWidget.h"

#include <QString>

#include <memory>

namespace Ui {
class DocTitle;
}

class QPixmap;

class DocTitle : public CWidget {
    Q_OBJECT

public:
    explicit DocTitle(QWidget* parent = nullptr);
    ~DocTitle() override;

    void setId(const QString& id) { m_id = id; }
    QString id() const { return m_id; }
    // The title text, also shown as tool tip.
    void setTitle(const QString& text);
    QString title() const;
    QString text() const { return title(); }
    // Style class "selected" on the background; re-polishes on every call.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The "*" mark and the class word "modified".
    void setModified(bool modified);
    bool isModified() const { return m_modified; }
    void setIcon(const QPixmap& pixmap);
    void setCloseVisible(bool visible);
    void setCloseButtonVisible(bool visible) { setCloseVisible(visible); }
    bool isCloseVisible() const;
    void setWidthRange(int minimum, int maximum);
    // Adds the context-menu entry "重命名", which emits signal_ReName.
    void addRenameAction();
    // The neighbours of the current tab are told their side; a title ignores it.
    void setSideHint(bool on, const QString& side);

signals:
    void signal_clicked(QString id);
    void signal_close(QString id);
    void signal_ReName(QString id);
    void signal_docNameChange(QString id);

public slots:
    void on_btn_docClose_clicked();
    void docReName();
    void onDocNameChanged(QString str);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The close button's hover report; the style sheet does the hover look.
    void on_closebtn_mouseTracking(bool enter);
    void repolishName();

    std::unique_ptr<Ui::DocTitle> ui;
    QString m_id;
    bool m_selected = false;
    bool m_modified = false;
};
