#pragma once
// The program's own settings file: an INI file named after the executable, beside it where it can be.
#include <QString>
#include <functional>

namespace vexa {

struct TStartupValues;

// The executable's full path with its extension replaced by ".INI" (appended when there is none).
QString SettingsFilePath(const QString& executablePath);

// Where the settings live: the file beside the executable when it is there or the executable lies in a
// build tree (below a CMakeCache.txt); otherwise, as for an installed program, the file of that name in
// configFolder.
QString SettingsFileLocation(const QString& executablePath, const QString& configFolder);
// The same with the user's configuration folder (QStandardPaths); needs the application object.
QString SettingsFileLocation(const QString& executablePath);

// Reads PORT, CURRENCY, LANGUAGE and REFRESH, with their defaults for anything missing; false, with
// nothing read, when the file exists but cannot be read (no permission, a folder of that name).
// Never writes: a process that ends without saving leaves the file as it found it.
bool LoadSettings(TStartupValues& values, const QString& settingsPath);

// Writes one key and tells whether it reached the file.
using TSettingsWriter = std::function<bool(const QString& key, const QString& value)>;

// Writes PORT, CURRENCY, LANGUAGE and REFRESH in this order; the first failed write skips the rest.
// Failures are not reported: the window closes anyway.
void SaveSettings(const TStartupValues& values, const TSettingsWriter& write);
void SaveSettings(const TStartupValues& values, const QString& settingsPath);

// The integer reading of a profile value: leading blanks, a sign and the digits up to the first other
// character; 0 when there are none. Values beyond 32 bits saturate.
int32_t ProfileInt(const QString& text);

} // namespace vexa
