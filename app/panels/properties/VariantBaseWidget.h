#pragma once

#include "widgets/controls/CWidget.h"

#include <memory>

class DataSourceEntity;

// The base of every data-source page: a page owns one source of its kind, shows that source's
// record in its controls and writes the controls back into it. The element dialog hands out
// copies of the shown page's source, so a page keeps its own for its whole life.
class VariantBaseWidget : public CWidget {
    Q_OBJECT
public:
    explicit VariantBaseWidget(QWidget* parent = nullptr);
    ~VariantBaseWidget() override;

    // Sets the controls from the source's current record.
    virtual void loadFromEntity();
    // Writes the controls into the source's record (through changeParam).
    virtual void applyToEntity();
    // The page's own source; the same object every time, never null.
    virtual std::shared_ptr<DataSourceEntity> entity() = 0;
};
