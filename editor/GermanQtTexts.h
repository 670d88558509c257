#pragma once

namespace vexa {

// Qt's own texts (the file dialog's labels and column heads, the edit fields' menu) in German, like
// every other text of the program, whatever language the desktop runs in.

// Installs Qt's German translation in the running application; false when it is not installed on
// this system (tools/install-deps installs it), and Qt's texts stay English.
bool InstallGermanQtTexts();

} // namespace vexa
