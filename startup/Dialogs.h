#pragma once
// Every message box and the file-open dialog go through this interface, so that the program's
// logic can be driven by a scripted stand-in in tests and no test ever opens a modal box.
#include <QString>
#include <optional>

namespace vexa {

enum class TBoxKind
{
    Plain,
    Warning,
    Error,
    Information,
    Confirm,
    Critical
};
enum class TButtonSet
{
    Ok,
    OkCancel,
    YesNo,
    AbortRetryIgnore,
    // A port that cannot be used: another one, or the end.
    ChoosePortOk
};
enum class TButton
{
    Ok,
    Cancel,
    Yes,
    No,
    Abort,
    Retry,
    Ignore,
    ChoosePort
};

class TDialogs
{
public:
    virtual ~TDialogs() = default;
    // Modal; closing the box without a button answers Cancel.
    virtual TButton Ask(TBoxKind kind, const QString& text, TButtonSet buttons) = 0;
    // The firmware file dialog, starting at the last chosen file; nothing when cancelled.
    virtual std::optional<QString> ChooseFile(const QString& lastFile) = 0;
    // The serial port list with a field for any other name, starting at the port in use; nothing when
    // cancelled.
    virtual std::optional<QString> ChoosePort(const QString& currentPort) = 0;
};

} // namespace vexa
