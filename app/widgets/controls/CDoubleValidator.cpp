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
    if (point > 0) {
        if (decimals() < 1)
            return Invalid;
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
        return Acceptable;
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
    input = QString::number(std::max(bottom(), std::min(top(), x)), 'f', decimals());
}
