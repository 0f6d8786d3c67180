/*
 * Derives an edition from COEMObject that answers adminPassword in its own way.
 */
#pragma once

#include "OEMObject/COEMObject.h"

// The PIM edition.
class CPIMObject : public COEMObject {
public:
    CPIMObject();

    bool adminPassword(QString& password) const override;
};
