/*
 * Searches for controllers from a modal dialog and lists what was found. Opening the dialog and
 * pressing Search take the same path: the animation starts, the shared DeviceSearch is asked, and
 * its end signal brings a map of devices from which the list is rebuilt. The finder's settings are
 * shared state, so they are put back to the USB background search at each search end and on each
 * way out.
 */
#include "FindDevice.h"
#include "ui_FindDevice.h"

#include "DeviceStatus.h"
#include "core/context/AppContext.h"
#include "core/context/DeviceSearch.h"
#include "core/utils/Theme.h"
#include "zurDI/ZurFindDev.h"

#include <QCloseEvent>
#include <QDebug>
#include <QListWidgetItem>
#include <QMetaEnum>

namespace {

// The finder's background search of USB controllers.
void resumeBackgroundSearch()
{
    ZurFindDev::instance()->setFindType(CommUsb);
    ZurFindDev::instance()->setNeedFind(true);
}

} // namespace

FindDevice::FindDevice(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::FindDevice)
{
    ui->setupUi(this);
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &FindDevice::onNotifyLanguage);
    if (DeviceSearch* search = DeviceSearch::instance())
        connect(search, &DeviceSearch::signal_SearchEnd, this, &FindDevice::onSearchEnd);

    m_movie = new QMovie(ostrivane::Theme_ImagePath(QStringLiteral("device_search.gif")), QByteArray(), this);
    connect(m_movie, &QMovie::stateChanged, this, &FindDevice::onMovieFinished);
    ui->label->setMovie(m_movie);
    ui->label->setScaledContents(true);
    ui->label->show();

    // Comes last because the slot starts the movie made above, and the end-of-search connection
    // has to exist before a search can report.
    on_pbSearch_clicked();
}

FindDevice::~FindDevice()
{
    delete m_movie;
    m_movie = nullptr;
    delete ui;
}

void FindDevice::onNotifyLanguage()
{
    setWindowTitle(tr("Dialog"));
    ui->label->setText(QString());
    ui->pbSearch->setText(tr("搜索"));
}

void FindDevice::on_pbSearch_clicked()
{
    m_movie->start();
    if (DeviceSearch* search = DeviceSearch::instance())
        search->startSearch(CommNone);
}

void FindDevice::onSearchEnd(std::map<std::string, DevPar> devMap)
{
    ui->listDev->clear();
    resumeBackgroundSearch();
    for (const auto& entry : devMap) {
        // The row has no parent here; setItemWidget gives it to the list, which deletes it when
        // the list is cleared. The size hint is read after setDevice, once the row has its
        // content.
        auto* row = new DevItemWidget(nullptr);
        auto* item = new QListWidgetItem();
        ui->listDev->addItem(item);
        row->setDevice(entry.second);
        item->setSizeHint(row->sizeHint());
        ui->listDev->setItemWidget(item, row);
    }
}

void FindDevice::onMovieFinished(QMovie::MovieState state)
{
    if (state == QMovie::NotRunning && m_movie)
        qDebug() << "FindDevice::onMovieFinished:" << QMetaEnum::fromType<QMovie::MovieState>().valueToKey(state);
}

void FindDevice::closeEvent(QCloseEvent* event)
{
    resumeBackgroundSearch();
    CDialog::closeEvent(event);
}

void FindDevice::done(int result)
{
    resumeBackgroundSearch();
    CDialog::done(result);
}
