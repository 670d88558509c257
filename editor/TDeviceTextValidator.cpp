#include "TDeviceTextValidator.h"

#include <iconv.h>

namespace {
bool FitsCodePage850(const QString& text)
{
    iconv_t converter = iconv_open("CP850", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray utf8 = text.toUtf8();
    char* in = utf8.data();
    size_t inLeft = static_cast<size_t>(utf8.size());
    // Code page 850 has one byte per character, never more than the UTF-8 form.
    QByteArray converted(utf8.size() + 1, '\0');
    char* out = converted.data();
    size_t outLeft = static_cast<size_t>(converted.size());
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    return result != static_cast<size_t>(-1) && inLeft == 0;
}
} // namespace

QValidator::State TDeviceTextValidator::validate(QString& input, int&) const
{
    for (const QChar c : input) {
        if (c == u'"' || c == u'\r' || c == u'\n' || c == QChar::Null)
            return Invalid;
    }
    return FitsCodePage850(input) ? Acceptable : Invalid;
}
