#include "executor/CalibFunc.h"

#include <cmath>
#include <initializer_list>

namespace CalibFunc {

bool getRecManParas(Lvs m, double galvoSize, CalPar current, CalPar& out)
{
    for (double v : {m.X, m.Y, m.A, m.X1, m.X2, m.X3, m.Y1, m.Y2, m.Y3, galvoSize})
        if (!(v > 0.0) || !std::isfinite(v))
            return false;
    CalPar r;
    // A field that marks too wide is scaled down by the same ratio.
    r.scaleX = current.scaleX * m.X / m.X2;
    r.scaleY = current.scaleY * m.Y / m.Y2;
    // Barrel: edges longer than the middle bulge outwards.
    r.bucketX = current.bucketX * ((m.X1 + m.X3) / 2.0) / m.X2;
    r.bucketY = current.bucketY * ((m.Y1 + m.Y3) / 2.0) / m.Y2;
    // Parallelogram: a sheared box has a diagonal other than the ideal one.
    const double ideal = std::hypot(m.X, m.Y);
    r.prrlX = current.prrlX * ideal / m.A;
    r.prrlY = current.prrlY * ideal / m.A;
    // Trapezoid: one edge longer than the other.
    r.trapeX = current.trapeX * m.X1 / m.X3;
    r.trapeY = current.trapeY * m.Y1 / m.Y3;
    out = r;
    return true;
}

} // namespace CalibFunc
