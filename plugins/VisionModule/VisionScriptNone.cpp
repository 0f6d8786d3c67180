#include "VisionScript.h"

// The shipped module works on the pictures, always.
QJsonObject vision::script()
{
    return QJsonObject();
}
