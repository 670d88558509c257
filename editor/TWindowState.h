#pragma once
// What the window's parts share: the start-up values, the dialogs, the requests to the device, and the
// line rate the device talks at. Everything here lives on the window thread; each part keeps its own
// controls itself.
#include <QString>
#include <cstdint>
#include <optional>

namespace vexa {

struct TStartupValues;
class TDialogs;
class TDeviceRequests;

// What the window knows of one control bound to a device setting (TControlBinding keeps them).
struct TBinding
{
    int32_t Tag = 0;
    bool IsMsn = false;
    bool InRow = false; // a control of a forwarding row: it sends nothing while the row has no MSN
    QString Value;      // last value the device confirmed
    QString Arg;        // placed after the parameter code in every request; a forwarding row's MSN
    // The user's change on the line, and the newest one chosen meanwhile: a control has at most one
    // change on the line, and the newest wish goes once it is answered.
    std::optional<QString> Sent;
    std::optional<QString> Wish;
    bool WrittenTwice = false; // the code word: the device takes a new one only when it is given twice
};

// The tag of a bare "AT" sent only so that its answer marks the end of the requests before it.
inline constexpr int32_t MarkerTag = 0;

struct TWindowState
{
    TStartupValues* Values = nullptr;
    TDialogs* Dialogs = nullptr;
    TDeviceRequests* Requests = nullptr;
    uint32_t CurrentBaud = 0; // the rate the device last answered at
};

} // namespace vexa
