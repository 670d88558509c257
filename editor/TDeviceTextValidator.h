#pragma once
// Accepts only text the device line can carry: characters of code page 850, and none of the
// characters that would break out of a command operand (double quote, control characters), up to the
// number of characters the user may type into the field.
#include <QRegularExpression>
#include <QValidator>

// The form's length limit of a field, kept here once the field has been widened for a longer device value.
inline constexpr const char* TypedLengthProperty = "typedLength";

// Digits only, at most count of them.
QRegularExpression TypedDigits(int count);

class TDeviceTextValidator : public QValidator
{
    Q_OBJECT

public:
    TDeviceTextValidator(int maxLength, QObject* parent) : QValidator(parent), m_MaxLength(maxLength) {}
    State validate(QString& input, int& pos) const override;

private:
    int m_MaxLength;
};
