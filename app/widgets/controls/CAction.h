#pragma once

#include <QAction>
#include <QVariant>

// An action that carries an application value (a command or tool id) beside QAction's own data.
class CAction : public QAction {
    Q_OBJECT

public:
    explicit CAction(QObject* parent = nullptr);
    CAction(const QString& text, QObject* parent);
    CAction(const QIcon& icon, const QString& text, QObject* parent);

    QVariant value() const { return m_value; }
    bool hasValue() const { return m_value.isValid(); }
    void setValue(const QVariant& value) { m_value = value; }

private:
    QVariant m_value;
};
