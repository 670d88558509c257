#pragma once
// The window's life in the program: it runs until closed, and a window closed for another port is
// followed by a new one on that port, with the whole start-up again.
#include <functional>
#include <memory>

class QString;
class QWidget;

namespace vexa {

class TDialogs;
class TMessageSink;
class TVexaComm;
struct TStartupValues;

// The boxes of a window, shown over it.
using TDialogsMaker = std::function<std::unique_ptr<TDialogs>(QWidget* parent)>;
// The link on the values' port, posting to the sink; its boxes go through dialogs.
using TLinkOpener = std::function<std::unique_ptr<TVexaComm>(TStartupValues&, TMessageSink&, TDialogs&)>;

// Returns once the last window closed for good; each closed one saved the values into settingsPath.
void RunWindows(TStartupValues& values, const TDialogsMaker& makeDialogs, const TLinkOpener& openLink,
                const QString& settingsPath);

} // namespace vexa
