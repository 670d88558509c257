#pragma once
// The request record and the numbered messages the worker posts to the window.
#include <cstdint>
#include <memory>
#include <string>

class QObject;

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

// The first parameter of WM_FIRMPROGRESS: the phase the firmware page shows, or the bar alone.
enum TFirmPhase : intptr_t
{
    FirmBarOnly = 0,
    FirmIdle = 1,
    FirmTransfer = 2,
    FirmRestart = 3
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
