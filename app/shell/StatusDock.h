#pragma once

// The status strip of the main window: the current user, the marked-part count with its reset,
// the part total, the marking time, a rotating message line, the canvas position of the mouse
// and the device state.

#include "mark/MarkState.h"
#include "widgets/controls/CWidget.h"
#include "zurDI/DevPar.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QTimer>

#include <memory>

namespace Ui {
class StatusDock;
}

class StatusDock : public CWidget {
    Q_OBJECT

public:
    explicit StatusDock(QWidget* parent = nullptr);
    ~StatusDock() override;

    // The message line. A message with a non-zero key replaces the queued one of that key and may
    // be kept in the rotation; the line moves on every 3 s.
    void postMessage(const QString& text, int key = 0, int kind = 2, int keep = 0);
    void removeMessage(int key);

    // Marking time as shown: the time of day reached after that many milliseconds.
    static QString formatMarkTime(quint64 milliseconds);

    void retranslate() override;

public slots:
    void onMousePositionChanged(QPointF pos);
    void slot_devMarkDataChanged(DevPar devPar, MarkDataType type);
    // A run that marked parts and ended neither stopped nor failed is said to be done.
    void slot_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString msg);
    void slot_devMarkError(DevPar devPar, int32_t errorType, QString text);
    // Total as the marking panel counted it after a run's parts.
    void showPartTotal(int total);
    void on_btn_Reset_clicked();
    void on_edit_Count_editingFinished();
    void on_btn_login_clicked();
    void onMessageTimeout();

private:
    struct Message {
        int kind = 2;
        QString text;
        int keep = 0;
        int key = 0;
    };

    std::unique_ptr<Ui::StatusDock> ui;
    QTimer m_msgTimer;
    QList<Message> m_messages;
    // The run going on: it has marked a part; it was stopped or failed.
    bool m_runMarked = false;
    bool m_runBroken = false;
};
