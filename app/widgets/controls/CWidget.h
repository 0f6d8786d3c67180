#pragma once

#include "UiPropertyObj.h"

#include <QSize>
#include <QWidget>

// The base of the program's panels, pages and docked widgets.
//
// - A widget constructed with a name remembers its size in uicache.ini (group = the name, key
//   "size", "w,h"): applied 50 ms after construction as a fixed size (bounded by the parent), written
//   at close and destruction when it changed.
// - Escape is swallowed unless setEscapeEnabled(true): then Escape hides the widget.
// - A mouse press emits clicked(); AppParamChanage() runs whenever the application announces that
//   application parameters changed.
class CWidget : public QWidget, public CUiPropertyObj {
    Q_OBJECT
public:
    explicit CWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
                     const QString& name = QString());
    ~CWidget() override;

    void initStyle();
    // Whether Escape hides the widget (off by default); setEscapeHides is the same call.
    void setEscapeEnabled(bool hides);
    void setEscapeHides(bool hides) { setEscapeEnabled(hides); }

    // Size memory; a no-op for an unnamed widget.
    virtual void saveSize();
    virtual void restoreSize();
    // Called when the application parameters changed; nothing by default.
    virtual void AppParamChanage();

    // v scaled by the display level of the first screen (1, 1.25, 1.5, 1.75 or 2 from its logical
    // DPI; 0 without a screen). Remembers the level as the widget's DPI factor.
    int dpiLevelScale(int v);

signals:
    void clicked();

public slots:
    // Resizes every descendant widget by the ratio of the new to the previous density.
    void onLogicalDotsPerInchChanged(qreal dpi);
    void onAppParamChanage();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void saveSizeIfChanged();
    void scaleChildren(QObject* parent);

    double m_dpiFactor = 1.0;
    double m_dpiRatio = 1.0;
    bool m_escapeHides = false;
    QSize m_lastSize;
    QString m_name;
};
