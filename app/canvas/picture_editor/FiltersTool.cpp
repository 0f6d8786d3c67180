/*
 * Makes the filtered versions of one source picture, lists them as thumbnails and turns the
 * current row into the tool's result. activate sets the source and the current picture, fillList
 * computes the versions from that source, and the list's row signal copies the chosen version into
 * the result and hands it to the view. resetImage replaces only the current picture, so a later
 * fillList still starts from the picture given to activate.
 */
#include "FiltersTool.h"
#include "MyQGraphicsView.h"
#include "core/utils/PictureFilters.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

FiltersTool::~FiltersTool()
{
    // The row handler captures this and is tied to the list, which can outlive the tool.
    QObject::disconnect(m_pick);
}

void FiltersTool::activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture)
{
    m_scene = scene;
    m_view = view;
    m_picture = picture;
    m_source = picture;
}

void FiltersTool::resetImage(const QImage& picture)
{
    m_picture = picture;
}

void FiltersTool::fillList(QListWidget* list)
{
    if (!list)
        return;
    // m_alive is owned by the tool, so this weak pointer expires with it and can be asked even
    // after the tool is gone.
    const std::weak_ptr<bool> alive = m_alive;
    const int generation = ++m_fillGeneration;
    const QPointer<QListWidget> guardedList(list);
    // Without this a second fill would leave two handlers on the list, both answering each row
    // change.
    QObject::disconnect(m_pick);
    list->clear();
    m_previews.clear();
    list->setViewMode(QListView::ListMode);
    list->setFlow(QListView::LeftToRight);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setIconSize(QSize(80, 80));
    list->setDragEnabled(false);
    m_pick = QObject::connect(list, &QListWidget::currentItemChanged, list, [this](QListWidgetItem* current) {
        if (!current)
            return;
        const QVariant data = current->data(Qt::UserRole);
        const int i = data.toInt();
        if (i < 0 || i >= m_previews.size())
            return;
        m_picture = m_previews[i];
        m_view->setImage(m_previews[i], true);
        qDebug() << "ui->lw_page_Filters Clicked item: " << data.toString();
    });
    const QStringList names = PictureFilters::versionNames();
    for (int which = 0; which < PictureFilters::VersionCount; ++which) {
        if (which > 0) {
            // Events run between two versions; one of them may end this tool, the list or this fill.
            QCoreApplication::processEvents();
            // alive has to be tested first: m_fillGeneration is a member and may be read only
            // while the tool exists.
            if (alive.expired() || guardedList.isNull() || generation != m_fillGeneration)
                return;
        }
        // The version is stored before its row is added, so a row's number has an image behind it
        // as soon as the row can be picked.
        m_previews.append(PictureFilters::version(m_source, which));
        addPreviewItem(list, m_previews.last(), names.value(which));
    }
}

void addPreviewItem(QListWidget* list, const QImage& preview, const QString& text)
{
    auto* item = new QListWidgetItem;
    // The count before insertion is the new row's index: 0 for the first row of a cleared list,
    // matching the first preview.
    item->setData(Qt::UserRole, list->count());
    item->setSizeHint(QSize(80, 100));
    list->addItem(item);

    auto* box = new QWidget;
    box->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap::fromImage(preview).scaled(80, 60, Qt::KeepAspectRatio, Qt::FastTransformation));
    picture->setFixedSize(80, 60);
    picture->setContentsMargins(0, 0, 0, 0);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::NoFrame);
    auto* label = new QLabel(text);
    label->setContentsMargins(0, 0, 0, 0);
    label->setStyleSheet(QStringLiteral("QLabel { border: 0px; padding: 0px; }"));
    label->setAlignment(Qt::AlignCenter | Qt::AlignTop);
    layout->addWidget(picture);
    layout->addWidget(label);
    list->setItemWidget(item, box);
}
