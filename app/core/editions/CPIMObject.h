/*
 * Supplies its own administrator password hash and one feature row.
 */
#pragma once

#include "COEMObject.h"

// The PIM edition.
class CPIMObject : public COEMObject {
public:
    CPIMObject();

    bool adminPassword(QString& password) const override;
};
