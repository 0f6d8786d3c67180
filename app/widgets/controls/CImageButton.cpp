/*
 * Keeps a list of picture and value pairs and shows the current one. Clicks and callers both end
 * in setCurrentValue, which looks the entry up by value and then updates the index, the dynamic
 * property and the pixmap together.
 */
#include "CImageButton.h"

#include "UiPropertyObj.h"

#include <QMouseEvent>
#include <QPixmap>

namespace {
const char kValueProperty[] = "image_value";
}

CImageButton::CImageButton(QWidget* parent)
    : QLabel(parent)
{
    setScaledContents(true);
}

void CImageButton::addImage(const QString& imagePath, const QVariant& value, const QString& toolTip)
{
    if (value.isNull())
        return;
    // Noted before the append, since afterwards the list is no longer empty.
    const bool wasEmpty = m_images.isEmpty();
    m_images.append({imagePath, toolTip, value});
    if (wasEmpty)
        setCurrentValue(value);
}

int CImageButton::indexOf(const QVariant& value) const
{
    for (int i = 0; i < m_images.size(); ++i) {
        // The first match wins when two entries share a value.
        if (m_images.at(i).value == value)
            return i;
    }
    return -1;
}

bool CImageButton::contains(const QVariant& value) const
{
    return indexOf(value) >= 0;
}

void CImageButton::setCurrentValue(const QVariant& value)
{
    const int index = indexOf(value);
    if (index < 0)
        return;
    const Entry& entry = m_images.at(index);
    m_currentIndex = index;
    setProperty(kValueProperty, value);
    setPixmap(QPixmap(entry.imagePath));
    if (!entry.toolTip.isEmpty())
        setToolTip(entry.toolTip);
}

QVariant CImageButton::currentValue() const
{
    // Invalid until an entry has become current.
    return property(kValueProperty);
}

void CImageButton::setScaledFixedSize(const QSize& designSize)
{
    setFixedSize(scaleSizeByScreen(designSize));
}

void CImageButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_autoSwitch) {
        if (m_images.isEmpty())
            return;
        // Wraps after the last entry: with three pictures, index 2 is followed by 0.
        const int next = m_currentIndex + 1 >= m_images.size() ? 0 : m_currentIndex + 1;
        setCurrentValue(m_images.at(next).value);
        const QVariant value = currentValue();
        if (value.isValid())
            emit signal_currentValueChanged(value);
    }
    emit clicked();
}
