/*
 * Combines its own feature rows with its own administrator password hash.
 */
#pragma once

#include "COEMObject.h"

// The WEN edition.
class CWENObject : public COEMObject {
public:
    CWENObject();

    bool adminPassword(QString& password) const override;
};
