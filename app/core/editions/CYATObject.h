/*
 * Layers its feature rows and administrator password hash over the generic edition.
 */
#pragma once

#include "COEMObject.h"

// The YAT edition.
class CYATObject : public COEMObject {
public:
    CYATObject();

    bool adminPassword(QString& password) const override;
};
