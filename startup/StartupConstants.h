#pragma once
// Process-wide start-up constants: the usage text, the settings file's layout and its defaults.
#include <QLatin1StringView>

namespace vexa {

namespace startup {

// Two blanks after the colon, as the program has always shown it.
inline constexpr QLatin1StringView UsageText{"Aufruf:  Vexa [-D] [-R] [COMn]"};

inline constexpr QLatin1StringView SettingsSuffix{".INI"};
inline constexpr QLatin1StringView SettingsGroup{"VEXA"};
inline constexpr QLatin1StringView KeyPort{"PORT"};
inline constexpr QLatin1StringView KeyCurrency{"CURRENCY"};
inline constexpr QLatin1StringView KeyLanguage{"LANGUAGE"};
inline constexpr QLatin1StringView KeyRefresh{"REFRESH"};

inline constexpr QLatin1StringView DefaultPort{"COM2"};
inline constexpr QLatin1StringView DefaultCurrency{"Pf"};
inline constexpr QLatin1StringView DefaultLanguage{"deutsch"};
inline constexpr int DefaultRefresh = 0;

// Texts from the settings file are cut to this length. The device name is not: a stable device path
// (/dev/serial/by-id/...) is longer, and a cut one never opens.
inline constexpr qsizetype SettingsTextLength = 39;

// Follows the settings file's path when the file exists but cannot be read; the blank is part of it.
inline constexpr QLatin1StringView SettingsErrorSuffix{" nicht lesbar"};

// COMn names the n-th serial port, n = 1 .. MaxComNumber; COM1 is /dev/ttyS0.
inline constexpr QLatin1StringView ComPrefix{"COM"};
inline constexpr int MaxComNumber = 99;
inline constexpr QLatin1StringView SerialDevicePrefix{"/dev/ttyS"};

// Follows the device name when the device cannot be opened; the blank is part of it.
inline constexpr QLatin1StringView PortErrorSuffix{" nicht ansprechbar"};

} // namespace startup

} // namespace vexa
