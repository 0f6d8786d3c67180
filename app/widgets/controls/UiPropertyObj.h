#pragma once

#include "utils/SdkError.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The mix-in of every own window: the name of its own style sheet and its re-translation hook.
class CUiPropertyObj {
public:
    CUiPropertyObj() = default;
    virtual ~CUiPropertyObj() = default;

    // Re-applies every text of the window after a language change.
    virtual void retranslate() { }

    void setStyleName(const QString& name) { m_styleName = name; }
    QString styleName() const { return m_styleName; }

    // Sets w's style sheet to the common sheet "main" followed directly by the sheet named
    // styleName(). The common text is read once per process, at the first call.
    void applyStyleSheet(QWidget* w) const;

private:
    QString m_styleName;
};

// The text of "<style-sheet folder>/<name>.qss" (the folder given to UserPermission::init),
// decoded as UTF-8; empty when the file is missing or unreadable.
QString readStyleFile(const QString& name);

// Scaling of design sizes (a 1600 x 900 screen) to the real screen; integer arithmetic,
// truncated towards zero.
void setScreenSize(const QSize& size);
int scaleByScreenWidth(int v);
int scaleByScreenHeight(int v);
QSize scaleSizeByScreen(const QSize& s);
void setScaledMaximumHeight(QWidget* w, int h);
void setScaledMaximumWidth(QWidget* w, int width);
void setScaledMaximumSize(QWidget* w, const QSize& s);
void setScaledMinimumHeight(QWidget* w, int h);
void setScaledMinimumWidth(QWidget* w, int width);
void setScaledMinimumSize(QWidget* w, const QSize& s);
void setScaledFixedSize(QWidget* w, const QSize& s);
