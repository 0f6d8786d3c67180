#pragma once

// The recording vision module loaded as the program's vision module, with the matches each locate
// answers scripted by the test, and the fake camera that takes the stills.

#include "FakeCamera.h"
#include "VisionApi.h"
#include "panels/vision/CameraMgr.h"
#include "panels/vision/Vision.h"

#include <QLibrary>
#include <QList>
#include <QTest>
#include <QVector>

namespace visiontest {

struct VisionScript {
    QLibrary library {QStringLiteral(QUORIX_VISION_RECORDER)};
    void (*scriptMatches)(const QList<QList<VisionMatch>>*, float) = nullptr;
    void (*calls)(int*, int*, int*) = nullptr;
    int (*setDiameters)(float, float) = nullptr;
    void (*scriptHeights)(const QList<int>*, int) = nullptr;
    void (*heightCalls)(int*, int*, QList<QVector<float>>*) = nullptr;
    std::shared_ptr<cameratest::FakeCameraState> camera;

    // A failure is a failed check of the calling test.
    void load()
    {
        QVERIFY2(Vision::getInstance()->initFrom(QStringLiteral(QUORIX_VISION_RECORDER)),
                 qPrintable(Vision::getInstance()->getLastError()));
        scriptMatches = reinterpret_cast<decltype(scriptMatches)>(library.resolve("VisionRecorderScriptMatches"));
        calls = reinterpret_cast<decltype(calls)>(library.resolve("VisionRecorderCalls"));
        setDiameters = reinterpret_cast<decltype(setDiameters)>(library.resolve("VisionRecorderSetDiameters"));
        scriptHeights = reinterpret_cast<decltype(scriptHeights)>(library.resolve("VisionRecorderScriptHeights"));
        heightCalls = reinterpret_cast<decltype(heightCalls)>(library.resolve("VisionRecorderHeightCalls"));
        QVERIFY(scriptMatches && calls && setDiameters && scriptHeights && heightCalls);
        camera = cameratest::installFakeCameras({QStringLiteral("cam")});
        // Already automatic: no exposure wait before the first still.
        camera->exposureAuto = true;
        QVERIFY(CameraMgr::getInstance().startCamera(nullptr));
    }

    // The next locates answer these lists, one each; after them locate fails.
    void script(const QList<QList<VisionMatch>>& passes, float referenceAngle = 0.0f)
    {
        scriptMatches(&passes, referenceAngle);
    }
    int locates() const
    {
        int p = 0, l = 0, u = 0;
        calls(&p, &l, &u);
        return l;
    }
    // The next height captures answer these, one each (none left: failure); the calibration's
    // continue answers `continueResult`.
    void scriptHeightCaptures(const QList<int>& results, int continueResult = 1)
    {
        scriptHeights(&results, continueResult);
    }
    struct HeightCalls {
        int starts = 0;
        int continues = 0;
        QList<QVector<float>> captures; // (height, light x, light y)
    };
    HeightCalls heights() const
    {
        HeightCalls h;
        heightCalls(&h.starts, &h.continues, &h.captures);
        return h;
    }
    int updates() const
    {
        int p = 0, l = 0, u = 0;
        calls(&p, &l, &u);
        return u;
    }
};

inline VisionMatch match(float x, float y, float angle)
{
    VisionMatch m;
    m.x = x;
    m.y = y;
    m.angle = angle;
    m.score = 1.0f;
    return m;
}

} // namespace visiontest
