#pragma once

// One row of the object list: the object's icon, name and type, and two toggles that hide or show
// and lock or unlock the object through the object list.

#include "CWidget.h"

#include <QSharedPointer>

class InteractiveObject;

namespace Ui {
class ShapeItemWidget;
}

class ShapeItemWidget : public CWidget {
    Q_OBJECT
public:
    explicit ShapeItemWidget(QSharedPointer<InteractiveObject> object, QWidget* parent = nullptr);
    ~ShapeItemWidget() override;

    // The canvas object the row stands for; the row itself never calls it.
    QSharedPointer<InteractiveObject> object() const { return m_object; }
    // Binds the row to another object; the list re-reads the row afterwards. Lets the list lay
    // its rows out in a new order without making new widgets.
    void setObject(QSharedPointer<InteractiveObject> object) { m_object = std::move(object); }
    // The object list's sweep mark for rows of deleted objects.
    int mark() const { return m_mark; }
    void setMark(int mark) { m_mark = mark; }

    // The full name goes to the tool tip; the label shows it on one line, elided to its width.
    void setName(const QString& name);
    void setTypeText(const QString& text);
    void setIcon(const QString& path);
    void setIconPath(const QString& path); // same as setIcon
    QString iconPath() const { return m_iconPath; }
    // Font family of the name; empty for the default.
    void setNameFont(const QString& family);
    void setNameFontFamily(const QString& family); // same as setNameFont
    // The toggles' states, set without calling the object list.
    void setHiddenState(bool hidden);
    void setLockState(bool locked);
    bool hiddenState() const { return m_hidden; }
    bool lockState() const { return m_locked; }
    bool selected() const { return m_selected; }
    // Shows or hides a toggle, its signals blocked meanwhile.
    void setHiddenButtonVisible(bool visible);
    void setLockButtonVisible(bool visible);
    // The name as the label shows it (elided).
    QString nameText() const;

public slots:
    void isSelected(bool sel);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elideName();
    void applyNameStyle();
    void refreshHiddenButton();
    void refreshLockButton();
    void refreshButton(QWidget* button, const QString& image);

    int m_mark = 0;
    QSharedPointer<InteractiveObject> m_object;
    Ui::ShapeItemWidget* ui;
    QString m_iconPath;
    QString m_nameFont;
    bool m_selected = false;
    bool m_hidden = false;
    bool m_locked = false;
};
