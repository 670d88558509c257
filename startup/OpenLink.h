#pragma once
// Opening the device link on the device named at start-up, and the way on when that device cannot be
// used.
#include <QString>
#include <memory>
#include <optional>

#include "link/LinkTiming.h"

namespace vexa {

class TDialogs;
class TMessageSink;
class TVexaComm;
struct TStartupValues;

// The link on PortName, its worker held until the window resumes it. A device that cannot be opened,
// is no terminal or is held by another program is named in the box "<PortName> nicht ansprechbar" (a
// network port that cannot be used adds why on a line of its own), which offers another port: that one
// becomes PortName and is opened the same way. Ending there ends the program.
std::unique_ptr<TVexaComm> OpenLink(TStartupValues& values, TMessageSink& sink, TDialogs& dialogs,
                                    const TLinkTiming& timing = {});

// The error box with text, offering another port besides ending; the port chosen, already normalised,
// or nothing when the user ends.
std::optional<QString> OfferOtherPort(TDialogs& dialogs, const QString& text, const QString& currentPort);
} // namespace vexa
