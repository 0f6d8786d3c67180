#pragma once

#include "COEMObject.h"

#include <QPointer>

class RUX_ToolbarParts;

// The RUX edition, the only one with a brand tool bar.
class CRUXObject : public COEMObject {
public:
    CRUXObject();
    ~CRUXObject() override;

    QWidget* createToolbarParts(QWidget* parent) override;
    void retranslateToolbarParts() override;

private:
    // The edit tool bar owns the strip as its child and may delete it first.
    QPointer<RUX_ToolbarParts> m_toolbar;
};
