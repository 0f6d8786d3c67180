#pragma once

#include <QLineEdit>

#include <string>

// A line edit that accepts only an IPv4 address in dotted-decimal form (each part 0 to 255, at
// most three digits, leading zeros allowed). Unfinished input stays while the user types.
class CIpEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CIpEdit(QWidget* parent = nullptr);

    std::string getIp() const; // the text as UTF-8
    std::string ip() const { return getIp(); }
    void setIp(const std::string& ip);
};
