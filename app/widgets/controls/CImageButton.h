#pragma once

#include <QLabel>
#include <QVariant>
#include <QVector>

// A label that shows one of several pictures, each paired with a value. By default a left click
// moves to the next picture and reports its value; setCurrentValue shows a value silently.
class CImageButton : public QLabel {
    Q_OBJECT

public:
    explicit CImageButton(QWidget* parent = nullptr);

    // A null value adds nothing; the first picture added becomes current.
    void addImage(const QString& imagePath, const QVariant& value, const QString& toolTip = QString());
    int indexOf(const QVariant& value) const;
    bool contains(const QVariant& value) const;
    void setCurrentValue(const QVariant& value);
    QVariant currentValue() const;
    int currentIndex() const { return m_currentIndex; }
    int count() const { return m_images.size(); }

    void setAutoSwitch(bool on) { m_autoSwitch = on; }
    void setCycleOnClick(bool on) { setAutoSwitch(on); }
    bool autoSwitch() const { return m_autoSwitch; }
    void setScaledFixedSize(const QSize& designSize);

signals:
    void signal_currentValueChanged(QVariant value);
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Entry {
        QString imagePath;
        QString toolTip;
        QVariant value;
    };
    QVector<Entry> m_images;
    int m_currentIndex = -1;
    bool m_autoSwitch = true;
};
