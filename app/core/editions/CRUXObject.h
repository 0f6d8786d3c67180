#pragma once

#include "COEMObject.h"

#include <memory>

// The RUX brand strip as the edition keeps it. The strip is a widget, built by the widgets level
// above this one through the factory the program installs at start-up.
class ToolbarPartsHandle {
public:
    virtual ~ToolbarPartsHandle() = default;
    // The strip, or null once its parent has deleted it.
    virtual QWidget* widget() const = 0;
    // Re-applies the strip's texts; nothing once it is gone.
    virtual void retranslate() = 0;
    // Closes the strip and schedules its deletion on the event loop; nothing once it is gone.
    virtual void close() = 0;
};

// The RUX edition, the only one with a brand tool bar.
class CRUXObject : public COEMObject {
public:
    CRUXObject();
    ~CRUXObject() override;

    QWidget* createToolbarParts(QWidget* parent) override;
    void retranslateToolbarParts() override;

    // Builds the strip with the given parent. Without a factory (the editions without the
    // program's widgets) the edition has no strip.
    using ToolbarPartsFactory = std::unique_ptr<ToolbarPartsHandle> (*)(QWidget* parent);
    static void setToolbarPartsFactory(ToolbarPartsFactory factory);

private:
    // The edit tool bar owns the strip as its child and may delete it first.
    std::unique_ptr<ToolbarPartsHandle> m_toolbar;
};
