/*
 * Gives the generic edition its own feature values and administrator password hash.
 */
#pragma once

#include "COEMObject.h"

// The DOV edition.
class CDOVObject : public COEMObject {
public:
    CDOVObject();

    bool adminPassword(QString& password) const override;
};
