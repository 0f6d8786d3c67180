// Linked into every test program of the program's own code: each scene a test makes agrees with its
// object list (Scene::checkConsistency) at the end of every test function and as it goes, so a new
// test gets the check without asking for it.

#include "TestRun.h"
#include "canvas/scene/Scene.h"

#include <QString>

namespace {

QString problemOf(const Scene& scene)
{
    const QString problem = scene.checkConsistency();
    if (problem.isEmpty())
        return problem;
    return QStringLiteral("canvas state of a %1: %2").arg(QLatin1String(scene.metaObject()->className()), problem);
}

const bool s_checked = [] {
    Scene::setLifeCheckForTests([](const Scene& scene) {
        // A scene whose views went first holds objects sized for no view (an icon keeps its size
        // in pixels): its fixture checked it before (see kit::DocumentTab).
        if (scene.views().isEmpty())
            return;
        const QString problem = problemOf(scene);
        if (!problem.isEmpty())
            quorix::test::failCheck(problem + QStringLiteral(" (as the scene went)"));
    });
    quorix::test::addFunctionCheck([] {
        for (const Scene* scene : Scene::liveScenesForTests()) {
            const QString problem = problemOf(*scene);
            if (!problem.isEmpty())
                return problem + QStringLiteral(" (at the end of the test function)");
        }
        return QString();
    });
    return true;
}();

} // namespace
