#include "editor/TDeviceTextValidator.h"

#include "link/Cp850.h"
#include "link/LineFormat.h"

#include <algorithm>

QRegularExpression TypedDigits(int count)
{
    return QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(count));
}

QValidator::State TDeviceTextValidator::validate(QString& input, int&) const
{
    const std::optional<std::string> bytes = ToCp850(input);
    if (!bytes || input.size() > m_MaxLength)
        return Invalid;
    // Code page 850 keeps the ASCII characters where they are, so the device's bytes can be checked.
    const bool safe = std::none_of(bytes->begin(), bytes->end(),
                                   [](char c) { return BreaksOperand(static_cast<unsigned char>(c)); });
    return safe ? Acceptable : Invalid;
}
