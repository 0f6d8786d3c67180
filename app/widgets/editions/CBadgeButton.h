#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button that paints a pill-shaped picture with its caption over it and a small badge
// picture at its upper right corner.
class CBadgeButton : public QPushButton {
    Q_OBJECT

public:
    explicit CBadgeButton(QWidget* parent = nullptr);

    // Loads and scales both pictures to a pill of width x height and a badge as wide as the pill is
    // high; returns the width the button needs for both (the badge overlaps the pill's right end).
    int setIconAndBadge(const QString& pillImagePath, const QString& badgeImagePath, int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pill;
    QPixmap m_badge;
    int m_pillHeight = 0;
    int m_pillWidth = 0;
};
