#pragma once
// The request record and the messages the worker posts to the window.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "link/FirmwareImage.h"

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

// The window system's message numbers, by which the messages are known.
inline constexpr uint32_t WM_USER = 0x1000;
inline constexpr uint32_t WM_REQUESTDONE = WM_USER + 3;
inline constexpr uint32_t WM_BAUDRATE = WM_USER + 4;
inline constexpr uint32_t WM_LINKERROR = WM_USER + 5;
inline constexpr uint32_t WM_LAMP = WM_USER + 6;
inline constexpr uint32_t WM_FIRMPROGRESS = WM_USER + 7;
inline constexpr uint32_t WM_FIRMFILE = WM_USER + 8;
inline constexpr uint32_t WM_FIRMRESULT = WM_USER + 9;

// What went wrong on the line, as WM_LINKERROR reports it.
enum class TLinkError
{
    Silence,  // a request went unanswered; the worker waits for the user's choice
    HangUp,   // the same, and the port reported the line gone (POLLHUP, EIO)
    NotFound, // no device answered at any usable rate; the worker has suspended itself
};

// The phase the firmware page shows, or the bar alone.
enum TFirmPhase
{
    FirmBarOnly = 0,
    FirmIdle = 1,
    FirmTransfer = 2,
    FirmRestart = 3
};

// The lamp lit or dark, or its colour while a firmware image is sent.
enum TLampState
{
    LampOff = 0,
    LampOn = 1,
    LampGreen = 2,
    LampRed = 3
};

// How an upload ended, posted at the end of every upload. Only a done upload left the device with the
// new firmware.
enum TUploadResult
{
    UploadDone = 0,      // every block and the EOT were acknowledged
    UploadFileFault,     // the image could not be loaded; nothing went to the loader
    UploadDeclined,      // the device did not offer its loader; nothing more was sent
    UploadBroken,        // the transfer broke off; the loader waits
    UploadEotUnanswered, // every block was accepted, the end of the transfer never acknowledged
};

struct TUploadOutcome
{
    TUploadResult Result = UploadDone;
    uint32_t Blocks = 0;                             // the blocks the loader accepted
    std::optional<TImageFault> Fault = std::nullopt; // UploadFileFault: why the image could not be loaded
};

struct TRequestDoneMsg
{
    static constexpr uint32_t Id = WM_REQUESTDONE;
    std::unique_ptr<TRequest> Request; // the completed record, now the receiver's
};

struct TBaudRateMsg
{
    static constexpr uint32_t Id = WM_BAUDRATE;
    uint32_t Rate = 0; // the port has been set to it, in bit/s
};

struct TLinkErrorMsg
{
    static constexpr uint32_t Id = WM_LINKERROR;
    TLinkError Error = TLinkError::Silence;
    QObject* Sender = nullptr; // a silence: the silent request's control, may be null
};

struct TLampMsg
{
    static constexpr uint32_t Id = WM_LAMP;
    TLampState State = LampOff;
};

struct TFirmProgressMsg
{
    static constexpr uint32_t Id = WM_FIRMPROGRESS;
    TFirmPhase Phase = FirmBarOnly;
    int Percent = 0;
};

// A device loader waits for an image; the worker waits on the answer event.
struct TFirmFileMsg
{
    static constexpr uint32_t Id = WM_FIRMFILE;
};

struct TFirmResultMsg
{
    static constexpr uint32_t Id = WM_FIRMRESULT;
    TUploadOutcome Outcome;
};

using TLinkMessage = std::variant<TRequestDoneMsg, TBaudRateMsg, TLinkErrorMsg, TLampMsg, TFirmProgressMsg,
                                  TFirmFileMsg, TFirmResultMsg>;

// One callable per kind of message, for std::visit.
template <class... Handlers> struct TOverloaded : Handlers...
{
    using Handlers::operator()...;
};

// Whoever receives the link's messages. Post is called on the worker thread and must not block.
class TMessageSink
{
public:
    virtual ~TMessageSink() = default;
    virtual void Post(TLinkMessage message) = 0;
};

} // namespace vexa
