#pragma once

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QWidget;

// The page in the first tab of the document tabs, whichever class the edition uses.
class IUiHomePage {
public:
    virtual ~IUiHomePage() = default;

    virtual const QString& name() const = 0;
    virtual void setName(const QString& name) = 0;
    virtual bool isName(const QString& name) const = 0;
    // Rebuilds the recent-document list from the paths (UTF-8, newest first); null changes nothing.
    virtual void updateRecentFiles(const std::vector<std::string>* paths) = 0;
    virtual QWidget* widget() = 0;
};

Q_DECLARE_INTERFACE(IUiHomePage, "com.quorix.IUiHomePage")
