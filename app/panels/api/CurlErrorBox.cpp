/*
 * Turns a libcurl result code into a translated text and shows it in a box. An empty text is the
 * signal to show nothing.
 */
#include "CurlErrorBox.h"

#include "widgets/controls/CMessageBox.h"

#include <QObject>

QString curl_error_message(int code)
{
    switch (code) {
    case 1:
        return QObject::tr("不支持的协议。例如，试图使用不受支持的协议进行通信。");
    case 3:
        return QObject::tr("URL 格式错误。指定的 URL 格式不正确。");
    case 6:
        return QObject::tr("无法解析主机名。无法解析指定的主机名。");
    case 23:
        return QObject::tr("写入错误。写入本地文件时发生错误。");
    case 28:
        return QObject::tr("操作超时。操作在指定的时间内未能完成。");
    case 35:
        return QObject::tr("SSL 连接错误。在 SSL 连接过程中发生错误。");
    case 42:
        // A stop by the user is no error, so the empty text keeps curl_show_error silent.
        return QString();
    case 58:
    case 60: // the peer's certificate failed verification (libcurl merged its older code 51 into 60)
        return QObject::tr("SSL 证书问题。SSL 证书验证失败或有问题。");
    case 67:
        return QObject::tr("登录被拒绝。登录服务器时被拒绝，可能是因为错误的用户名或密码。");
    case 78:
        return QObject::tr("远程文件未找到。指定的远程文件不存在。");
    // Also catches codes outside libcurl's range, such as the -1 FpgaUpdate passes when the
    // transfer worked but the HTTP status was not 2xx.
    default:
        return QObject::tr("发生错误");
    }
}

void curl_show_error(QWidget* parent, int code)
{
    const QString text = curl_error_message(code);
    if (!text.isEmpty())
        CMessageBox::show(parent, text, QString(), CMessageBox::Ok);
}
