#pragma once

// Places a seal: the seal panel hands the tool a seal document; a left release adds a copy of
// that document's first shape to the current document, where it stands in its own document,
// then the pick tool takes over. Each seal chosen in the panel is placed once.

#include "DrawTool.h"

#include <QString>

#include <functional>

class SealTool : public DrawTool {
public:
    SealTool();
    ~SealTool() override;

    // Hides the seal panel.
    void quit() override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;

    void setFilePath(const QString& path) { m_filePath = path; }
    QString filePath() const { return m_filePath; }

    // How the tool shows or hides the seal panel; the main window installs it.
    using PanelVisibility = std::function<void(bool)>;
    static void setPanelVisibilityHandler(PanelVisibility handler);

private:
    QString m_filePath;
};
