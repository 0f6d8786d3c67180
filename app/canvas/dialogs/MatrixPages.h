#pragma once

// The five pages of the transform window: move, rotate, mirror (scale), size and lean.

#include "AnchorWidget.h"
#include "MatrixBase.h"

#include <QPointF>
#include <utility>

class CImageButton;
class QCheckBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QToolButton;

// Shifts the selection by X and Y, or puts its anchor point at (X, Y).
class MatrixMove : public MatrixBase {
    Q_OBJECT

public:
    explicit MatrixMove(QWidget* parent = nullptr);

    // The centre the selection's box must take.
    QPointF targetCentre() const;

public slots:
    void apply() override;
    void applyToCopy() override;
    void refresh() override;
    void slot_relative_stateChanged(int state);

private:
    QDoubleSpinBox* m_x = nullptr;
    QDoubleSpinBox* m_y = nullptr;
    QCheckBox* m_relative = nullptr;
    AnchorWidget* m_anchor = nullptr;
};

// Turns the selection to an angle about an entered centre or one relative to the anchor point.
class MatrixRotate : public MatrixBase {
    Q_OBJECT

public:
    explicit MatrixRotate(QWidget* parent = nullptr);

    QPointF rotationCentre() const;

public slots:
    void apply() override;
    void applyToCopy() override;
    void refresh() override;
    void slot_anchorChanged(AnchorType type);
    void slot_relative_stateChanged(int state);

private:
    QDoubleSpinBox* m_angle = nullptr;
    QDoubleSpinBox* m_cx = nullptr;
    QDoubleSpinBox* m_cy = nullptr;
    QCheckBox* m_relative = nullptr;
    AnchorWidget* m_anchor = nullptr;
};

// Scales the selection by percentages about the anchor point, optionally mirrored.
class MatrixMirror : public MatrixBase {
    Q_OBJECT

public:
    explicit MatrixMirror(QWidget* parent = nullptr);

    std::pair<float, float> scaleFactors() const;

public slots:
    void apply() override;
    void applyToCopy() override;
    void refresh() override;
    void slot_x_valueChanged(int d);
    void slot_y_valueChanged(int d);

private:
    QSpinBox* m_sx = nullptr;
    QSpinBox* m_sy = nullptr;
    QToolButton* m_lock = nullptr;
    CImageButton* m_hor = nullptr;
    CImageButton* m_ver = nullptr;
    AnchorWidget* m_anchor = nullptr;
};

// Resizes the selection to a width and height about the anchor point.
class MatrixSize : public MatrixBase {
    Q_OBJECT

public:
    explicit MatrixSize(QWidget* parent = nullptr);

    std::pair<float, float> scaleFactors() const;

public slots:
    void apply() override;
    void applyToCopy() override;
    void refresh() override;
    void slot_x_valueChanged(double d);
    void slot_y_valueChanged(double d);

private:
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QToolButton* m_lock = nullptr;
    AnchorWidget* m_anchor = nullptr;
};

// Leans the selection by an angle along X and one along Y about the anchor point.
class MatrixLean : public MatrixBase {
    Q_OBJECT

public:
    explicit MatrixLean(QWidget* parent = nullptr);

public slots:
    void apply() override;
    void applyToCopy() override;
    void refresh() override;

private:
    QDoubleSpinBox* m_x = nullptr;
    QDoubleSpinBox* m_y = nullptr;
    AnchorWidget* m_anchor = nullptr;
};
