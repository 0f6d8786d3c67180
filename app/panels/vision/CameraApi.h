#pragma once

// The system's cameras are reached through Qt Multimedia, which maps some twenty sound and video
// libraries into the process. They live in a library of their own, libquorix_camera, which the
// program loads when a camera is first looked for; this is the table that library hands out. The
// calls themselves are makeSystemCameraBackend (CameraBackend.h) and makeCameraViewfinder.

#include <memory>

class CameraBackend;
class QWidget;

struct CameraApi {
    std::unique_ptr<CameraBackend> (*makeBackend)();
    // Qt Multimedia's viewfinder widget, without a parent.
    QWidget* (*makeViewfinder)();
};

// The widget that shows a camera's live picture (CameraMgr::startCamera); without the camera
// library a plain widget, which shows nothing.
QWidget* makeCameraViewfinder();

#ifdef QUORIX_CAMERA_LINKED
extern "C" const CameraApi* quorixCameraApi();
#endif
