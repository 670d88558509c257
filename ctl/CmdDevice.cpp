// ports, detect, factory-reset and update: finding the device, and the link's own operations.
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "ctl/Commands.h"
#include "ctl/CtlArgs.h"
#include "ctl/CtlContext.h"
#include "ctl/CtlLink.h"
#include "ctl/SafetyBackups.h"
#include "ctl/UpdateReport.h"
#include "link/Cp850.h"
#include "link/ParamTable.h"
#include "link/XmodemFrame.h"
#include "startup/PortProblem.h"
#include "startup/SerialPorts.h"

namespace vexa {

namespace {

// The same string is both taken as the flag and named in the error text, so the two cannot drift
// apart.
const QString Yes = QStringLiteral("--yes");

// A destructive command goes ahead only with --yes, and takes no stray option.
int Refusal(TCtlContext& context, QStringList& args, const QString& what, qsizetype wanted)
{
    // The flag is taken before EndOptions, so --yes is not reported as stray. Usage errors are
    // reported before a missing --yes. ExitDone means "go ahead": callers stop on any nonzero
    // result.
    const bool yes = TakeFlag(args, Yes);
    const QString stray = EndOptions(args);
    if (!stray.isEmpty() || args.size() != wanted)
        return context.UsageError(stray);
    if (yes)
        return ExitDone;
    context.Out().Error(what + QStringLiteral(" needs %1 to go ahead").arg(Yes));
    return ExitUsage;
}

// The loader needs a fast line: at a slow one a single block outlasts the device's answer wait. The
// device is asked for the lowest rate that serves, as on the window's setup page.
int RaiseRate(TCtlContext& context, TCtlLink& link)
{
    // A line already at MinUploadRate or faster is left alone. The port's own limit is checked
    // before anything is sent, so a port that cannot reach the rate changes nothing on the device.
    const uint32_t from = link.Rate();
    if (from >= MinUploadRate)
        return ExitDone;
    const QString device = context.Options().Device;
    if (link.MaxRate() < MinUploadRate) {
        context.Out().Error(device +
                            QStringLiteral(": an update needs at least %1 bit/s, and this port goes up "
                                           "to %2 bit/s only; nothing was sent")
                                .arg(MinUploadRate)
                                .arg(link.MaxRate()));
        return ExitRefused;
    }
    // A rate change the device does not answer is reported as a refusal with ExitRefused, not as a
    // lost link.
    if (!link.Command(TagRateChange, std::to_string(MinUploadRate))) {
        context.Out().Error(device +
                            QStringLiteral(": an update needs at least %1 bit/s, and the device did not "
                                           "take that rate from %2 bit/s; nothing was sent")
                                .arg(MinUploadRate)
                                .arg(from));
        return ExitRefused;
    }
    // The new rate is recorded only after the device took it.
    context.RememberRate(link);
    context.Out().Line(
        QStringLiteral("rate raised from %1 to %2 bit/s for the update").arg(from).arg(link.Rate()));
    return ExitDone;
}

void ShowProgress(TCtlContext& context, TCtlLink& link)
{
    // The phase label lives in the lambda's mutable capture. It stays empty until a transfer or
    // restart step names it, and later FirmBarOnly steps report under the last named phase. Only
    // FirmBarOnly steps pass their percent; the others pass 0. The lambda holds the context by
    // reference, so the context must outlive the link's progress calls.
    link.OnProgress([&context, phase = QString()](TFirmPhase step, int percent) mutable {
        if (step == FirmTransfer)
            phase = QStringLiteral("transfer");
        else if (step == FirmRestart)
            phase = QStringLiteral("restart");
        context.Out().Progress(phase, step == FirmBarOnly ? percent : 0);
    });
}

} // namespace

// Takes no arguments. It prints each listed port with its non-empty details, and it returns
// ExitDone even when no port is found.
int RunPorts(TCtlContext& context, QStringList args)
{
    const QString stray = EndOptions(args);
    if (!stray.isEmpty() || !args.isEmpty())
        return context.UsageError(stray);
    QJsonArray array;
    const QList<TPortListing> ports = SerialPorts();
    for (const TPortListing& port : ports) {
        QStringList about;
        for (const QString& text : {port.StableId, port.Description, port.Manufacturer, port.UsbId})
            if (!text.isEmpty())
                about.append(text);
        if (!port.SerialNumber.isEmpty())
            about.append(QStringLiteral("serial ") + port.SerialNumber);
        // trimmed() drops the trailing separator when a port has no details: "PATH  " becomes
        // "PATH".
        context.Out().Line(
            QStringLiteral("%1  %2").arg(port.Path, about.join(QStringLiteral(", "))).trimmed());
        // Unlike the text line, the JSON object keeps every field, empty ones included.
        array.append(QJsonObject{{"path", port.Path},
                                 {"by_id", port.StableId},
                                 {"description", port.Description},
                                 {"manufacturer", port.Manufacturer},
                                 {"serial_number", port.SerialNumber},
                                 {"usb_id", port.UsbId}});
    }
    if (ports.isEmpty())
        context.Out().Line(QStringLiteral("no serial ports found"));
    context.Out().Document(array);
    return ExitDone;
}

int RunDetect(TCtlContext& context, QStringList args)
{
    // Options are refused, but port paths are allowed. Without any, every listed serial port is
    // searched.
    if (const QString stray = EndOptions(args); !stray.isEmpty())
        return context.UsageError(stray);
    if (args.isEmpty())
        for (const TPortListing& port : SerialPorts())
            args.append(port.Path);
    // Every candidate searches at once: a port without a device takes the whole search, all rates down.
    std::vector<std::unique_ptr<TCtlLink>> links;
    QStringList problems;
    for (const QString& port : args) {
        // Each open gets its own new slot in problems, so problems[i], links[i] and args[i] always
        // refer to the same port.
        links.push_back(TCtlLink::Open(port, context.Options().Trace, context.Options().Timing.Link, 0, false,
                                       &problems.emplace_back()));
        // A failed open leaves a null entry, which keeps the indices aligned and is reported as
        // "not usable" below.
        if (links.back())
            links.back()->Begin();
    }
    QJsonArray array;
    bool usable = false;
    bool found = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        TCtlLink* link = links[static_cast<size_t>(i)].get();
        QJsonObject object{{"port", args[i]}};
        if (!link) {
            const QString& remoteProblem = problems[i];
            // A problem reported by the open itself wins; otherwise the port path is diagnosed
            // locally.
            const QString problem =
                remoteProblem.isEmpty() ? DiagnosePort(TCtlLink::PathOf(args[i])).Message : remoteProblem;
            object.insert("result", "not usable");
            object.insert("problem", problem);
            context.Out().Line(QStringLiteral("%1  not usable: %2").arg(args[i], problem));
        } else if (const TCtlLink::TState state = link->Finish(); state == TCtlLink::TState::LoaderWaiting) {
            usable = true;
            object.insert("result", "loader waiting");
            context.Out().Line(
                QStringLiteral("%1  a Quorvan's loader waits for a firmware image, as a broken-off "
                               "update leaves it; finish with: %2")
                    .arg(args[i], FinishCommand(args[i], QStringLiteral("IMAGE"))));
        } else if (state == TCtlLink::TState::Interrupted) {
            object.insert("result", "interrupted");
            context.Out().Line(QStringLiteral("%1  not searched to the end: interrupted").arg(args[i]));
        } else if (state != TCtlLink::TState::Ready) {
            usable = true;
            object.insert("result", "no answer");
            context.Out().Line(QStringLiteral("%1  no Quorvan answers").arg(args[i]));
        } else {
            usable = found = true;
            object.insert("result", "found");
            object.insert("rate", static_cast<qint64>(link->Rate()));
            object.insert("model", link->Model());
            object.insert("firmware", link->Firmware());
            context.Out().Line(QStringLiteral("%1  %2, %3, %4 bit/s")
                                   .arg(args[i], link->Model(), link->Firmware())
                                   .arg(link->Rate()));
        }
        array.append(object);
    }
    context.Out().Document(array);
    // The interruption is checked only after the document is written, so the ports already
    // searched are still reported.
    if (context.Interrupted())
        return context.StoppedBySignal(QStringLiteral("while the ports were searched"));
    // A found device wins. Otherwise a usable port without a device gives ExitNotFound, and only
    // ports that are all unusable give ExitPortUnusable. For example, one unusable port plus one
    // silent port gives ExitNotFound.
    if (found)
        return ExitDone;
    return usable ? ExitNotFound : ExitPortUnusable;
}

int RunFactoryReset(TCtlContext& context, QStringList args)
{
    TSafetyBackup safety(context);
    // The backup's options are taken first, so Refusal does not see them as stray.
    if (const int wrong = safety.TakeOptions(args))
        return wrong;
    if (const int refused =
            Refusal(context, args, QStringLiteral("factory-reset erases every setting and"), 0))
        return refused;
    int exitCode = ExitDone;
    std::unique_ptr<TCtlLink> link = context.Connect(exitCode);
    if (!link)
        return exitCode;
    // The safety backup is taken before the reset, and a failed backup ends the command with the
    // device untouched.
    if (const int failed = safety.Take(*link))
        return failed;
    if (context.Interrupted())
        return context.StoppedBySignal(QStringLiteral("before the reset; nothing was changed"));
    // The progress reporter is attached before the reset command, which is the only step sent
    // after it.
    ShowProgress(context, *link);
    if (!link->Command(TagReset, {}))
        return context.LinkLost();
    // The rate the link uses after the reset is recorded and printed.
    context.RememberRate(*link);
    context.Out().Line(
        QStringLiteral("factory settings restored; the device talks at %1 bit/s").arg(link->Rate()));
    context.Out().Document(QJsonObject{{"device", context.DeviceJson(*link)}, {"reset", true}});
    return ExitDone;
}

int RunUpdate(TCtlContext& context, QStringList args)
{
    TSafetyBackup safety(context);
    if (const int wrong = safety.TakeOptions(args))
        return wrong;
    if (const int refused =
            Refusal(context, args, QStringLiteral("update replaces the device's firmware and"), 1))
        return refused;
    // The path is made absolute for the messages and encoded with QFile::encodeName for the
    // byte-string image check and transfer.
    const QString image = QFileInfo(args.front()).absoluteFilePath();
    const std::string path = QFile::encodeName(image).toStdString();
    // Before the port is opened: a file the loader cannot take sends nothing at all.
    if (const std::optional<TImageFault> fault = CheckImage(path)) {
        context.Out().Error(image + QStringLiteral(": ") + ImageFaultText(*fault) +
                            QStringLiteral("; nothing was sent"));
        return ExitBadFile;
    }
    int exitCode = ExitDone;
    // A loader left waiting by a broken-off update is given the image while the device is searched, with
    // progress; that transfer is then the update.
    std::unique_ptr<TCtlLink> link = context.Connect(exitCode, [&context, &path](TCtlLink& prepared) {
        prepared.SetFirmwareFile(path);
        ShowProgress(context, prepared);
    });
    if (!link)
        return exitCode;
    // An upload outcome already present after connecting means the waiting loader took the image
    // during the search.
    const bool resumed = link->UploadOutcome().has_value();
    // A resumed update has no earlier firmware to show, so "before" stays empty and is null in the
    // JSON.
    const QString before = resumed ? QString() : link->Firmware();
    QString now = link->Firmware();
    if (!resumed) {
        // A resumed transfer already was the update: a backup is only taken before a new one.
        if (const int failed = safety.Take(*link))
            return failed;
        if (const int slow = RaiseRate(context, *link))
            return slow;
        if (context.Interrupted())
            return context.StoppedBySignal(QStringLiteral("before the transfer; the firmware is unchanged"));
        // The version is asked only after the upload command answered.
        const bool answered = link->Command(TagUpload, {}).has_value();
        const std::optional<std::string> version =
            answered ? link->Command(TagVersion, {}) : std::optional<std::string>();
        // Without a version, a missing outcome or a finished upload is treated as a lost link. Any
        // other outcome is a failed transfer, which ReportUpload reports with no version.
        if (!version && (!link->UploadOutcome() || link->UploadOutcome()->Result == UploadDone))
            return context.LinkLost();
        if (!version)
            return ReportUpload(context.Out(), context.Options().Device, *link, std::nullopt);
        now = FromCp850(*version);
    }
    // ReportUpload checks the outcome against the version now read; a nonzero result ends the
    // command before the rate is recorded.
    if (const int failed = ReportUpload(context.Out(), context.Options().Device, *link, now))
        return failed;
    context.RememberRate(*link);
    if (resumed)
        context.Out().Line(QStringLiteral("finished the broken-off update\nfirmware now:    %1").arg(now));
    else
        context.Out().Line(QStringLiteral("firmware before: %1\nfirmware now:    %2").arg(before, now));
    // The device as it answers now, with its new firmware.
    QJsonObject device = context.DeviceJson(*link);
    // The version read after the transfer is set explicitly in the device object, so it names the
    // new firmware.
    device.insert("firmware", now);
    context.Out().Document(QJsonObject{{"device", device},
                                       {"resumed", resumed},
                                       {"firmware_before", resumed ? QJsonValue() : QJsonValue(before)},
                                       {"firmware_now", now}});
    return ExitDone;
}

} // namespace vexa
