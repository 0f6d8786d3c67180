#pragma once

// The modal device search dialog: a search starts when it opens and at each press of Search; the
// controllers of the last search are listed one per row. On each search end and on closing it
// hands the finder back to its background search.

#include "mark/DevPar.h"
#include "widgets/controls/CDialog.h"

#include <QMovie>

#include <map>
#include <string>

namespace Ui {
class FindDevice;
}

class FindDevice : public CDialog {
    Q_OBJECT

public:
    explicit FindDevice(QWidget* parent = nullptr);
    ~FindDevice() override;

    QMovie* movie() const { return m_movie; }

public slots:
    void onNotifyLanguage();
    void on_pbSearch_clicked();
    void onSearchEnd(std::map<std::string, DevPar> devMap);
    void onMovieFinished(QMovie::MovieState state);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape ends the dialog without a close event: the finder goes back to its search as well.
    void done(int result) override;

private:
    Ui::FindDevice* ui = nullptr;
    QMovie* m_movie = nullptr;
};
