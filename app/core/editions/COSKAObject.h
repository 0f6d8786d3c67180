/*
 * Replaces only the administrator password hash; the features stay generic.
 */
#pragma once

#include "COEMObject.h"

// The OSKA edition.
class COSKAObject : public COEMObject {
public:
    COSKAObject();

    bool adminPassword(QString& password) const override;
};
