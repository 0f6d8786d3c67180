#pragma once

#include <QDoubleValidator>

// The number validator of the program's numeric fields. Tolerant while typing: an empty field, a lone
// "-" where negatives are allowed and a value below a positive minimum stay Intermediate, so the user
// can go on typing; a trailing zero beyond the allowed decimals is dropped instead of refused.
class CDoubleValidator : public QDoubleValidator {
    Q_OBJECT
public:
    CDoubleValidator(double bottom, double top, int decimals, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    // On confirm (Return, leaving the field) a number outside the range is clamped into it, so the
    // field finishes its edit with the nearest allowed value instead of staying unconfirmed.
    void fixup(QString& input) const override;
};
