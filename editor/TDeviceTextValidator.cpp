/*
 * validate accepts a text only while it is no longer than the limit and every character passes
 * Takes, which checks a field's own list of characters when one is given and otherwise the
 * character's single code page 850 byte and the protocol characters. The validator also filters
 * its field's events to keep the text of the last key pressed, so Reason can name the first
 * refused character in it, or the length when none is refused. RefusalReason gives that reason for
 * this validator and reads the limit back from a digits pattern.
 */
#include "editor/TDeviceTextValidator.h"

#include "link/Cp850.h"
#include "link/LineFormat.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace vexa {

namespace {
// A read ends its operand at "?", a write at "=", an answer at ":": typed into a value, they would make
// another command of it (and of every forwarding request that carries the value as its MSN).
const QString ProtocolCharacters = QStringLiteral("?=:");
} // namespace

// A count of 5 gives "[0-9]{0,5}": empty text or up to five digits; RefusalReason reads the limit
// back from this "{0,n}" form.
QRegularExpression TypedDigits(int count)
{
    return QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(count));
}

bool TDeviceTextValidator::Takes(QChar c) const
{
    // A field's own list alone decides; the code page is then not consulted.
    if (!m_Allowed.isEmpty())
        return m_Allowed.contains(c);
    const std::optional<std::string> byte = ToCp850(QString(c));
    // Code page 850 keeps the ASCII characters where they are, so the device's byte can be checked.
    return byte && byte->size() == 1 && !BreaksOperand(static_cast<unsigned char>(byte->front())) &&
           !ProtocolCharacters.contains(c);
}

QValidator::State TDeviceTextValidator::validate(QString& input, int&) const
{
    // Too long is Invalid, not Intermediate, so the field refuses the edit instead of holding it.
    if (input.size() > m_MaxLength)
        return Invalid;
    return std::all_of(input.begin(), input.end(), [this](QChar c) { return Takes(c); }) ? Acceptable
                                                                                         : Invalid;
}

TDeviceTextValidator::TDeviceTextValidator(int maxLength, QString allowed, QObject* field)
    : QValidator(field), m_MaxLength(maxLength), m_Allowed(std::move(allowed))
{
    // The validator is a child of the field, so it is destroyed with it.
    field->installEventFilter(this);
}

bool TDeviceTextValidator::eventFilter(QObject* watched, QEvent* event)
{
    // A key without text leaves m_Typed empty, and Reason then names the length.
    if (event->type() == QEvent::KeyPress)
        m_Typed = static_cast<QKeyEvent*>(event)->text();
    // The key is not swallowed: the field still gets it and validate decides.
    return QValidator::eventFilter(watched, event);
}

QString TDeviceTextValidator::Reason() const
{
    // Only the first refused character of the key's text is named.
    const auto bad = std::find_if(m_Typed.begin(), m_Typed.end(), [this](QChar c) { return !Takes(c); });
    if (bad == m_Typed.end())
        return QStringLiteral("höchstens %1 Zeichen").arg(m_MaxLength);
    if (!m_Allowed.isEmpty())
        return QStringLiteral("„%1“ nicht möglich, nur %2").arg(*bad).arg(m_Allowed);
    // A double quote gets the command-line message too, although it is not among the protocol
    // characters.
    if (ProtocolCharacters.contains(*bad) || bad->unicode() == u'"')
        return QStringLiteral("„%1“ nicht möglich: das Zeichen gehört zur Befehlszeile des Geräts").arg(*bad);
    if (!bad->isPrint())
        return QStringLiteral("Steuerzeichen nicht möglich");
    // Reached for a printable character with no single code page 850 byte.
    return QStringLiteral("„%1“ nicht möglich: das Gerät kennt dieses Zeichen nicht").arg(*bad);
}

QString RefusalReason(const QValidator& validator)
{
    if (const auto* text = qobject_cast<const TDeviceTextValidator*>(&validator))
        return text->Reason();
    // The pattern "[0-9]{0,4}" yields the capture "4"; the expression is compiled once.
    static const QRegularExpression count(QStringLiteral("\\{0,(\\d+)\\}"));
    const auto* digits = qobject_cast<const QRegularExpressionValidator*>(&validator);
    // For another kind of validator, or a pattern without "{0,n}", the count is empty and the
    // message carries no number.
    const QString most = digits ? count.match(digits->regularExpression().pattern()).captured(1) : QString();
    return QStringLiteral("nur Ziffern, höchstens %1").arg(most);
}

} // namespace vexa
