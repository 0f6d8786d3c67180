/*
 * Converts design sizes to the real screen and loads the windows' style sheets. The scaling
 * helpers share one stored screen size: setScreenSize has to run before they are used, since sizes
 * already given to widgets are not computed again. The style sheet folder likewise has to be known
 * before the first applyStyleSheet.
 */
#include "UiPropertyObj.h"

#include "core/users/UserPermission.h"

#include <QFile>
#include <QSize>
#include <QWidget>

namespace {

// The real screen's size, against the design size 1600 x 900.
QSize& screenSize()
{
    static QSize size {1600, 900};
    return size;
}

} // namespace

// Screen scaling

void setScreenSize(const QSize& size)
{
    screenSize() = size;
}

int scaleByScreenWidth(int v)
{
    // Multiplied first, in 64 bits, so the product cannot overflow an int and the fraction is lost
    // only at the end: 33 on a screen 1920 wide gives 63360 / 1600 = 39.
    return static_cast<int>(static_cast<qint64>(v) * screenSize().width() / 1600);
}

int scaleByScreenHeight(int v)
{
    return static_cast<int>(static_cast<qint64>(v) * screenSize().height() / 900);
}

QSize scaleSizeByScreen(const QSize& s)
{
    return QSize(scaleByScreenWidth(s.width()), scaleByScreenHeight(s.height()));
}

void setScaledMaximumHeight(QWidget* w, int h)
{
    w->setMaximumHeight(scaleByScreenHeight(h));
}

void setScaledMaximumWidth(QWidget* w, int width)
{
    w->setMaximumWidth(scaleByScreenWidth(width));
}

void setScaledMaximumSize(QWidget* w, const QSize& s)
{
    w->setMaximumSize(scaleSizeByScreen(s));
}

void setScaledMinimumHeight(QWidget* w, int h)
{
    w->setMinimumHeight(scaleByScreenHeight(h));
}

void setScaledMinimumWidth(QWidget* w, int width)
{
    w->setMinimumWidth(scaleByScreenWidth(width));
}

void setScaledMinimumSize(QWidget* w, const QSize& s)
{
    w->setMinimumSize(scaleSizeByScreen(s));
}

void setScaledFixedSize(QWidget* w, const QSize& s)
{
    w->setFixedSize(scaleSizeByScreen(s));
}

// ---------------------------------------------------------------------------------------------
// Window style sheets

QString readStyleFile(const QString& name)
{
    QFile file(QStringLiteral("%1/%2.qss").arg(UserPermission::qssPath(), name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void CUiPropertyObj::applyStyleSheet(QWidget* w) const
{
    // Whatever the first call reads stays for the whole process, even an empty text.
    static const QString common = readStyleFile(QStringLiteral("main"));
    // The window's sheet comes second, so its rules win over equally specific common ones. Nothing
    // separates the two texts, so "main" has to end with a complete rule.
    w->setStyleSheet(common + readStyleFile(m_styleName));
}
