#pragma once

// Places a 2-D code: a left release puts a new QR code "TEXT" at the press point, then the pick
// tool takes over.

#include "DrawTool.h"

struct DS_QrCode;

class QRBarTool : public DrawTool {
public:
    QRBarTool();
    ~QRBarTool() override;

    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;

    // The record of a new 2-D code: a QR code "TEXT" of 0.66 mm modules in UTF-8, its text 3 mm
    // high 1 mm under the code, without variable data.
    static DS_QrCode newQrCodeRecord();
};
