#pragma once
// Code page 850, the device's and the trace file's character set, at the window/link boundary.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

// Nothing when the text holds a character code page 850 cannot carry; the caller refuses such text.
std::optional<std::string> ToCp850(const QString& text);
QString FromCp850(std::string_view bytes);

} // namespace vexa
