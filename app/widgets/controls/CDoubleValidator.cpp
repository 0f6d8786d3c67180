#include "CDoubleValidator.h"

#include <algorithm>
#include <cmath>

CDoubleValidator::CDoubleValidator(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
}

QValidator::State CDoubleValidator::validate(QString& input, int& pos) const
{
    if (input.isEmpty())
        return Intermediate;
    if (bottom() >= 0 && input.startsWith(QLatin1Char('-')))
        return Invalid;

    const int point = input.indexOf(QLatin1Char('.'));
    // A whole-number field takes a typed fraction and rounds it on confirm (fixup). Refusing the
    // point alone would run the digits typed after it into the whole part: 1234.7 would read 12347.
    const bool fraction = point >= 0 && decimals() < 1;
    if (point > 0 && !fraction) {
        // One zero typed past the allowed decimals is dropped rather than refused.
        if (input.endsWith(QLatin1Char('0')) && input.size() - point - 1 > decimals()) {
            input.chop(1);
            pos = qMin(pos, int(input.size()));
        }
        if (input.size() - point - 1 > decimals())
            return Invalid;
    }

    bool ok = false;
    const double x = input.toDouble(&ok);
    if (!ok)
        return (bottom() < 0 && input == QLatin1String("-")) ? Intermediate : Invalid;
    if (x >= bottom() && x <= top())
        return fraction ? Intermediate : Acceptable;
    if (x < 0)
        return x < bottom() ? Invalid : Intermediate;
    if (x > top())
        return bottom() > -x ? Invalid : Intermediate;
    return Intermediate; // 0 <= x < bottom: more digits may still reach the range
}

void CDoubleValidator::fixup(QString& input) const
{
    bool ok = false;
    const double x = input.toDouble(&ok);
    if (!ok || std::isnan(x))
        return;
    const double kept = std::max(bottom(), std::min(top(), x));
    // Halves away from zero, as the number edits read a whole number; + 0.0 turns -0 into 0.
    input = QString::number(decimals() < 1 ? std::round(kept) + 0.0 : kept, 'f', decimals());
}
