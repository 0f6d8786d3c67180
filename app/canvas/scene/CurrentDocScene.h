#pragma once

#include "DocScene.h"

#include <QObject>
#include <QWeakPointer>

// The document on top: the shell announces each change of the current tab here, and the panels
// follow it without knowing the shell. It holds the scene weakly, so a closed tab's document is
// not kept alive by having been current; current() is then null.
class CurrentDocScene : public QObject {
    Q_OBJECT

public:
    // The one announcer of the process (made on first use, GUI thread).
    static CurrentDocScene* instance();

    DocSceneHandle current() const { return m_scene.toStrongRef(); }
    // Records the scene (null: the home tab or none) and announces it through changed().
    void announce(const DocSceneHandle& scene);

signals:
    void changed(DocSceneHandle doc);

private:
    CurrentDocScene() = default;

    QWeakPointer<DocScene> m_scene;
};
