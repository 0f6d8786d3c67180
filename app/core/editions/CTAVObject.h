/*
 * Overrides generic feature values and supplies its own administrator password hash.
 */
#pragma once

#include "COEMObject.h"

// The TAV edition.
class CTAVObject : public COEMObject {
public:
    CTAVObject();

    bool adminPassword(QString& password) const override;
};
