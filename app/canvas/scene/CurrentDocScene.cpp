#include "CurrentDocScene.h"

CurrentDocScene* CurrentDocScene::instance()
{
    // Never destroyed: windows may still disconnect from it while the program ends.
    static CurrentDocScene* const announcer = new CurrentDocScene;
    return announcer;
}

void CurrentDocScene::announce(const DocSceneHandle& scene)
{
    m_scene = scene;
    emit changed(scene);
}
