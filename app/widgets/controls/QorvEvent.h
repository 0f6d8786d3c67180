#pragma once

#include <QEvent>

// The program's own events carry nothing but their type number.
class QorvEventBase : public QEvent {
public:
    explicit QorvEventBase(int type)
        : QEvent(QEvent::Type(type))
    {
    }
};

template <int Number> class QorvEvent : public QorvEventBase {
public:
    static constexpr int EventType = Number;
    QorvEvent()
        : QorvEventBase(Number)
    {
    }
};
