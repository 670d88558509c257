#pragma once
// Opening the device link on the device named at start-up.
#include <memory>

#include "link/LinkTiming.h"

namespace vexa {

class TDialogs;
class TMessageSink;
class TVexaComm;
struct TStartupValues;

// The link on PortName, its worker held until the window resumes it. A device that cannot be opened,
// is no terminal or is held by another program ends the program with "<PortName> nicht ansprechbar";
// a network port that cannot be used adds why on a line of its own.
std::unique_ptr<TVexaComm> OpenLink(TStartupValues& values, TMessageSink& sink, TDialogs& dialogs,
                                    const TLinkTiming& timing = {});

} // namespace vexa
