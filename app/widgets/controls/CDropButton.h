#pragma once

#include <QIcon>
#include <QToolButton>
#include <QVariant>

#include <map>

class QAction;
class QMenu;

// A checkable tool button with a menu of (icon, text, value) entries kept in value order; choosing
// an entry makes its value current and reports it. The current value is the dynamic property
// "drop_value".
class CDropButton : public QToolButton {
    Q_OBJECT

public:
    explicit CDropButton(QWidget* parent = nullptr);
    ~CDropButton() override;

    // A null value adds nothing; an equal value replaces its entry; the first entry becomes current.
    void addItem(const QIcon& icon, const QVariant& value, const QString& text = QString());
    // (Re)builds the menu from the entries, in ascending value order; call it after adding them.
    void rebuildMenu();
    void setMenu(QMenu* menu);

    void setCurrentValue(const QVariant& value);
    QVariant currentValue() const;
    QIcon itemIcon(const QVariant& value) const;
    bool contains(const QVariant& value) const;
    int count() const { return int(m_items.size()); }
    void setScaledIconSize(const QSize& designSize);

signals:
    void signal_currentValueChanged(QVariant var);

private slots:
    void on_menu_triggered(QAction* act);

private:
    struct Entry {
        QIcon icon;
        QString text;
    };
    // Ordered by QVariant's less-than, as the menu lists the entries.
    struct VariantLess {
        bool operator()(const QVariant& a, const QVariant& b) const;
    };
    std::map<QVariant, Entry, VariantLess> m_items;
    QMenu* m_menu = nullptr;
    bool m_ownsMenu = false;
};
