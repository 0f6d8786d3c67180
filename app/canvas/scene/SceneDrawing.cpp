// The drawing side of the scene: the batch of dots around its items.
#include "Scene.h"

#include "canvas/items/DotBatch.h"
#include "canvas/items/InteractiveObject.h"

namespace {

size_t g_batchedDrawingFrom = Scene::kBatchedDrawingObjects;

} // namespace

void Scene::setBatchedDrawingFrom(size_t objects)
{
    g_batchedDrawingFrom = objects;
}

bool Scene::drawsInBatches() const
{
    // Qt draws the kept pixmap of a heavy drawing without a call to its paint, which would draw
    // the dots collected under it first: while one is kept anywhere, nothing is collected.
    return m_objects.size() >= g_batchedDrawingFrom && InteractiveObject::cachedObjects() == 0;
}

void Scene::openDotBatch(QPainter* painter)
{
    m_batchedLastTime = 0;
    if (drawsInBatches()) {
        DotBatch::open(painter);
        DotBatch::setAhead(&m_objects);
    }
}

void Scene::drawBackground(QPainter* painter, const QRectF& rect)
{
    SelectionScene::drawBackground(painter, rect);
    openDotBatch(painter);
}

void Scene::drawForeground(QPainter* painter, const QRectF& rect)
{
    if (DotBatch::isOpenOn(painter)) {
        DotBatch::close(painter);
        m_batchedLastTime = DotBatch::lastCollected();
    }
    SelectionScene::drawForeground(painter, rect);
}
