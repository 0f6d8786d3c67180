/*
 * A line edit held to dotted IPv4 by a validator; getIp returns the text even while it is
 * unfinished.
 */
#include "CIpEdit.h"

#include <QRegExp>
#include <QRegExpValidator>

CIpEdit::CIpEdit(QWidget* parent)
    : QLineEdit(parent)
{
    static const QString part = QStringLiteral("([01]?\\d\\d?|2[0-4]\\d|25[0-5])");
    // arg() replaces every %1, so one pattern serves all four parts.
    const QRegExp expression(QStringLiteral("^%1\\.%1\\.%1\\.%1$").arg(part), Qt::CaseSensitive);
    setValidator(new QRegExpValidator(expression, this));
}

std::string CIpEdit::getIp() const
{
    return text().toStdString();
}

void CIpEdit::setIp(const std::string& ip)
{
    setText(QString::fromStdString(ip));
}
