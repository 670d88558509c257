#pragma once
// What the window's parts share: the binding record of each bound control, the chain of the bound
// controls, and the few flags of the window. Everything here lives on the window thread.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace vexa {

struct TStartupValues;
class TDialogs;
class TDeviceRequests;

struct TBinding
{
    int32_t Tag = 0;
    QWidget* Next = nullptr;    // bound-control chain, or the next control of the same forwarding row
    QWidget* NextSum = nullptr; // charge-sum chain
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
    TDeviceRequests* Link = nullptr;

    std::unordered_map<const QObject*, TBinding> Bindings;
    QWidget* BoundFirst = nullptr;
    QWidget* BoundLast = nullptr;
    bool MsnRowsEnabled = true;
    uint32_t CurrentBaud = 0;

    // Appends control to a chain linked through the records' field link (Next or NextSum).
    void Append(QWidget*& first, QWidget*& last, QWidget* control, QWidget* TBinding::*link)
    {
        if (last)
            BindingOf(last)->*link = control;
        else
            first = control;
        last = control;
    }

    // The record of a bound control; nothing for a control that has none.
    TBinding* BindingOf(const QObject* control)
    {
        const auto found = Bindings.find(control);
        return found == Bindings.end() ? nullptr : &found->second;
    }
};

} // namespace vexa
