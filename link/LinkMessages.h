#pragma once
// The request record and the numbered messages the worker posts to the window.
#include <cstdint>
#include <memory>
#include <string>

class QObject;

namespace vexa {

// What a request does with its parameter; the window decides by this, never by the command's text,
// which may carry "=" or "?" inside a typed value or argument.
enum class TRequestKind
{
    Read,
    Write,
    Switch,
    Delete,
    Command
};

// Strings are single-byte code page 850, as on the wire.
struct TRequest
{
    std::string Command;
    std::string Prefix;
    std::string Answer;
    TRequest* NextRequest = nullptr;
    // Not owned, and never looked at by the worker: only handed back, so the window knows whom the
    // answer is for. The sender may be renamed or deleted while the request waits.
    QObject* Sender = nullptr;
    std::string SenderName; // for the trace; taken from Sender on the window thread when queued
    int32_t ParamTag = 0;
    TRequestKind Kind = TRequestKind::Command;
    bool Refused = false; // never sent: the link answers it with "?" itself
};

inline constexpr uint32_t WM_USER = 0x1000;
inline constexpr uint32_t WM_REQUESTDONE = WM_USER + 3;
inline constexpr uint32_t WM_BAUDRATE = WM_USER + 4;
inline constexpr uint32_t WM_LINKERROR = WM_USER + 5;
inline constexpr uint32_t WM_LAMP = WM_USER + 6;
inline constexpr uint32_t WM_FIRMPROGRESS = WM_USER + 7;
inline constexpr uint32_t WM_FIRMFILE = WM_USER + 8;
inline constexpr uint32_t WM_FIRMRESULT = WM_USER + 9;
// WM_LINKERROR's Mp2 for a silence that is a hang-up: the port reported the line gone (POLLHUP, EIO).
inline constexpr intptr_t LinkErrorHangUp = 1;

// The first parameter of WM_FIRMPROGRESS: the phase the firmware page shows, or the bar alone.
enum TFirmPhase : intptr_t
{
    FirmBarOnly = 0,
    FirmIdle = 1,
    FirmTransfer = 2,
    FirmRestart = 3
};

// The first parameter of WM_LAMP: the lamp lit or dark, or its colour while a firmware image is sent.
enum TLampState : intptr_t
{
    LampOff = 0,
    LampOn = 1,
    LampGreen = 2,
    LampRed = 3
};

// The first parameter of WM_FIRMRESULT, posted at the end of every upload: how it ended. Only a done
// upload left the device with the new firmware.
enum TUploadResult : intptr_t
{
    UploadDone = 0,      // every block and the EOT were acknowledged
    UploadFileFault,     // the image could not be loaded; mp2 its TImageFault; nothing went to the loader
    UploadDeclined,      // the device did not offer its loader; nothing more was sent
    UploadBroken,        // the transfer broke off; mp2 the blocks accepted; the loader waits
    UploadEotUnanswered, // every block was accepted, the end of the transfer never acknowledged
};

// An upload's result and its detail, the two parameters of WM_FIRMRESULT.
struct TUploadOutcome
{
    TUploadResult Result = UploadDone;
    intptr_t Detail = 0;
};

struct TLinkMessage
{
    uint32_t Msg = 0;
    intptr_t Mp1 = 0;
    intptr_t Mp2 = 0;
    QObject* Sender = nullptr;         // WM_LINKERROR with Mp1 0: the silent request's control
    std::unique_ptr<TRequest> Request; // WM_REQUESTDONE: the completed record, now the receiver's
};

// Whoever receives the link's messages. Post is called on the worker thread and must not block.
class TMessageSink
{
public:
    virtual ~TMessageSink() = default;
    virtual void Post(TLinkMessage message) = 0;
};

} // namespace vexa
