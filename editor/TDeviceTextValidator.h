#pragma once
// Accepts only text the device line can carry: characters of code page 850, and none of the
// characters that would break out of a command operand (double quote, control characters).
#include <QValidator>

class TDeviceTextValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
