#pragma once

#include <QThread>

// Once per start: asks the account service who owns the stored sign-in token and hands the
// answer to the main window. Failures end silently (the toolbar keeps its signed-out look).
class AccountInfo : public QThread {
    Q_OBJECT
public:
    explicit AccountInfo(QObject* parent = nullptr);

    // The request address for a service base address and a token: the token is one query value,
    // whatever characters it holds.
    static QByteArray requestUrl(const std::string& serverUrl, const std::string& token);

signals:
    void signal_setToken_toUI(QString sToken, QString sid, QString photo);

protected:
    void run() override;
};
