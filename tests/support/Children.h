#pragma once

// A window's parts found by object name, the way the tests drive them.

#include <QObject>
#include <QString>

namespace quorix::test {

// The child of that type and name. A missing one is named in a warning, which fails the running
// test function (see TestRun.h) even where the caller goes on to check the null it gets.
template <class T> T* child(const QObject* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    if (!found)
        qWarning("no %s named %s in %s", T::staticMetaObject.className(), qPrintable(name),
                 parent->metaObject()->className());
    return found;
}

template <class T> T* child(const QObject* parent, const char* name)
{
    return child<T>(parent, QString::fromLatin1(name));
}

template <class T> T* child(const QObject& parent, const char* name)
{
    return child<T>(&parent, QString::fromLatin1(name));
}

} // namespace quorix::test
