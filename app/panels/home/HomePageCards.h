#pragma once

// The cards of the forum sections of the news-and-videos home page: a hot-news article, a video,
// and the small picture-plus-text label used in them and on the page. The cards only show what
// the page hands them and report clicks with an area code; what a click opens is the page's.

#include <QString>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace Ui {
class CHotNewsItem;
}

// Sizes on the home page are in em (the pixel height of one line of the standard font); a
// fraction of an em is cut towards zero.
int homeEm(double ems);

// What the page passes to a news card.
struct HotNewsCardData {
    int labelIndexes[3] = {0, 0, 0}; // badge colour indexes
    QString labels[3];
    QString id;
    QString picture; // the cached title picture or the page's fallback
    QString title;
    QString content;
    QString authorPicture;
    QString authorName;
    QString time;
    int views = 0;
    int likes = 0;
    int comments = 0;
};

// What the page passes to a video card; an empty id and title stand for a placeholder.
struct VideoCardData {
    QString id;
    QString title;
    QString thumbnail;
};

// A picture beside a text, dimmed (opacity 0.8) while the mouse is away unless the mode says not.
class CImageLabel : public QWidget {
    Q_OBJECT
public:
    enum Mode { ImageFirst = 1, TextFirst = 2, TextOnly = 3, ImageOnly = 4, NoHoverDim = 0x1000 };

    explicit CImageLabel(QWidget* parent = nullptr);

    void SetMode(int mode);
    int Mode() const { return m_mode; }
    void SetImage(const QString& path, bool applyDim);
    void SetText(const QString& text, bool applyDim);
    QString Text() const;
    void SetImageAndText(const QString& path, const QString& text);
    void SetImageSize(const QSize& size, bool circle);
    void SetImageSize(int width, int height, bool circle);
    void SetImageSize(int side, bool circle);
    void SetCircular(bool circle);
    void SetSpacing(int spacing);
    void SetDimmed(bool dimmed);

    QLabel* imagePart() const { return m_image; }
    QLabel* textPart() const { return m_text; }
    // The opacity shown now: 1.0 without an effect.
    double opacity() const;

signals:
    void signal_click();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void UpdatePixmap();

    QLabel* m_image = nullptr;
    QLabel* m_text = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QString m_path;
    bool m_circle = false;
    bool m_dimmed = true;
    int m_mode = ImageFirst;
};

// One hot-news article: picture, badges, title, description and a line of author, time and counts.
class CHotNewsItem : public QWidget {
    Q_OBJECT
public:
    explicit CHotNewsItem(const HotNewsCardData& data, QWidget* parent = nullptr);
    ~CHotNewsItem() override;

    // 1 picture, 2 title, 3 description, 4 author, 5 views, 6 likes, 7 comments, 8 more; 0 none.
    int HitTest(const QPoint& globalPos) const;
    QString id() const { return m_id; }
    QLabel* badge(int i) const;
    CImageLabel* counter(int i) const; // 0 views, 1 likes, 2 comments
    QLabel* imageLabel() const;

signals:
    void signal_click(CHotNewsItem* p, int pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateImage();
    void SetHoverStyle(bool hovered);
    void ApplySizes();

    std::unique_ptr<Ui::CHotNewsItem> ui;
    QString m_id;
    QString m_picture;
};

// One video: a thumbnail with a play button over it while the mouse is there, and its title.
class CVideoItemWidget : public QWidget {
    Q_OBJECT
public:
    explicit CVideoItemWidget(const VideoCardData& data, QWidget* parent = nullptr);

    // 1 thumbnail, 2 title, 0 elsewhere.
    int HitTest(const QPoint& globalPos) const;
    void ShowPlayButton();
    void HidePlayButton();
    QString id() const { return m_id; }
    QPushButton* playButton() const { return m_play; }

    // count blocks plus up to spread - 1 more, then `lines` lines of 2 plus up to count/2 - 1 plus
    // up to spread - 1 blocks: the grey stand-in text of a placeholder card.
    static QString MakePlaceholderText(int count, int spread, int lines);

signals:
    void signal_click(CVideoItemWidget* p, int pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreatePlayButton();
    void UpdateThumbnail();

    QString m_id;
    QString m_thumbnail;
    QLabel* m_thumb = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_play = nullptr;
};

// The picture at `path` scaled to cover `size`, cut to a rectangle with corners of `radius`.
QPixmap homeRoundedPicture(const QString& path, const QSize& size, int radius);
