#pragma once
// Accepts only text the device line can carry: characters of code page 850, and none of the
// characters that would break out of a command operand or change its meaning (double quote, control
// characters, and the protocol's "?", "=" and ":"), up to the number of characters the user may type
// into the field. A field may name the only characters the device takes in it.
#include <QRegularExpression>
#include <QValidator>

namespace vexa {

// The form's length limit of a field, kept here once the field has been widened for a longer device value.
inline constexpr const char* TypedLengthProperty = "typedLength";

// Digits only, at most count of them.
QRegularExpression TypedDigits(int count);

// Why a field refused the key just typed into it, for the status line.
QString RefusalReason(const QValidator& validator);

class TDeviceTextValidator : public QValidator
{
    Q_OBJECT

public:
    // field is the validated field: its keys are watched, to say which character was refused.
    TDeviceTextValidator(int maxLength, QString allowed, QObject* field);
    State validate(QString& input, int& pos) const override;
    // Why the key just typed was refused: a character the device cannot take, or the length.
    QString Reason() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Takes(QChar c) const;

    QString m_Typed; // the text of the last key pressed in the field

    int m_MaxLength;
    QString m_Allowed; // empty: every character the line can carry
};

} // namespace vexa
