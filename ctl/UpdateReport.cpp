/*
 * Turns the outcome of a link's last firmware upload into one error message and an exit code, and
 * builds the shell command that gives a waiting loader its image. ReportUpload takes the outcome
 * and the image path from the link and works out the image's block count from its size on disk.
 * Its wording then turns on firmwareNow: an answer means the device runs some firmware, while none
 * means its loader still waits and the FinishCommand line is quoted for the user to paste.
 */
#include "ctl/UpdateReport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "ctl/CtlLink.h"
#include "ctl/CtlOutput.h"
#include "ctl/ExitCodes.h"
#include "link/XmodemFrame.h"

namespace vexa {

namespace {

// A word the shell takes as it stands; anything else is single-quoted.
QString ShellWord(const QString& word)
{
    // Words made only of these characters need no quoting; an empty word fails the match, because
    // + needs at least one character, and comes out as ''.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=+-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    // Inside single quotes only the quote itself is special, so each ' closes the quoting, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    return u'\'' + QString(word).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QString LoaderWaits(const QString& finish)
{
    return QStringLiteral("the device's loader waits for a firmware image; finish with: ") + finish;
}

} // namespace

QString FinishCommand(const QString& device, const QString& image)
{
    return QStringLiteral("vexactl --device %1 update --yes %2").arg(ShellWord(device), ShellWord(image));
}

QString ImageFaultText(TImageFault fault)
{
    switch (fault) {
    case ImageMissing:
        return QStringLiteral("no such file");
    case ImageNotAFile:
        return QStringLiteral("not a regular file");
    case ImageUnreadable:
        return QStringLiteral("cannot be read");
    case ImageLocked:
        return QStringLiteral("locked by another program that is writing it");
    case ImageEmpty:
        return QStringLiteral("empty");
    case ImageTooLarge:
        return QStringLiteral("larger than %1 bytes, more than the device's loader takes").arg(MaxImageSize);
    }
    // Reached only for a value outside the cases listed, since each case returns.
    return QStringLiteral("cannot be sent");
}

int ReportUpload(TCtlOutput& out, const QString& device, const TCtlLink& link,
                 const std::optional<QString>& firmwareNow)
{
    // A link with no recorded outcome is read as a default TUploadOutcome instead of failing.
    const TUploadOutcome outcome = link.UploadOutcome().value_or(TUploadOutcome{});
    const QString image = QFile::decodeName(QByteArray::fromStdString(link.FirmwareFile()));
    const QString finish = FinishCommand(device, image);
    // The size is held at 0 or more before the unsigned cast, so a size below zero cannot wrap
    // into a huge block count.
    const qint64 blocks =
        static_cast<qint64>(PaddedSize(uint64_t(std::max<qint64>(QFileInfo(image).size(), 0))) / BlockSize);
    // A count of 0 leaves the total out, giving "after 12 blocks" rather than "after 12 of 0
    // blocks".
    const QString ofBlocks = blocks > 0 ? QStringLiteral(" of %1").arg(blocks) : QString();
    switch (outcome.Result) {
    case UploadDone:
        return ExitDone;
    case UploadFileFault:
        // A file fault carries its Fault, which is read here without a check; nothing reached the
        // loader, so a device that answers is unchanged.
        out.Error(image + QStringLiteral(": ") + ImageFaultText(*outcome.Fault) +
                  QStringLiteral("; nothing was sent to the loader; ") +
                  (firmwareNow ? QStringLiteral("the device is unchanged") : LoaderWaits(finish)));
        return ExitBadFile;
    case UploadDeclined:
        out.Error(device + QStringLiteral(": the device declined the update (its loader did not offer "
                                          "to take an image); nothing was sent, the device is unchanged"));
        return ExitRefused;
    case UploadBroken:
        out.Error(
            device +
            QStringLiteral(": the transfer stopped after %1%2 blocks; ").arg(outcome.Blocks).arg(ofBlocks) +
            (firmwareNow ? QStringLiteral("the device answers with firmware %1; run the update again: ")
                                   .arg(*firmwareNow) +
                               finish
                         : LoaderWaits(finish)));
        return ExitStoppedPartWay;
    case UploadEotUnanswered:
        // Every block arrived, so the device may already run the new image, and only the firmware
        // it reports can tell.
        out.Error(
            device +
            QStringLiteral(": the device took every block but never acknowledged the end of the transfer; ") +
            (firmwareNow ? QStringLiteral("it answers with firmware %1; if that is not the new one, run: ")
                                   .arg(*firmwareNow) +
                               finish
                         : LoaderWaits(finish)));
        return ExitStoppedPartWay;
    }
    // Reached only for a Result outside the listed cases, which counts as stopped part way.
    return ExitStoppedPartWay;
}

} // namespace vexa
