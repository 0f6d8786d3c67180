#pragma once

#include <QDoubleValidator>

// The number validator of the program's numeric fields. Tolerant while typing: an empty field, a lone
// "-" where negatives are allowed and a value below a positive minimum stay Intermediate, so the user
// can go on typing; a trailing zero beyond the allowed decimals is dropped instead of refused. Without
// decimals a typed fraction stays Intermediate and is rounded to a whole number on confirm.
class CDoubleValidator : public QDoubleValidator {
    Q_OBJECT
public:
    CDoubleValidator(double bottom, double top, int decimals, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    // On confirm (Return, leaving the field) a number outside the range is clamped into it and
    // rounded to the allowed decimals, so the field finishes its edit with the nearest allowed
    // value instead of staying unconfirmed.
    void fixup(QString& input) const override;
};
