#pragma once
// What became of a firmware upload, told so that the user knows the device's state and, when its
// loader waits, the exact command that finishes the job.
#include <QString>
#include <optional>

#include "link/FirmwareImage.h"

namespace vexa {

class TCtlLink;
class TCtlOutput;

// The command that gives a waiting loader its image, ready to paste into a shell.
QString FinishCommand(const QString& device, const QString& image);

// Why the loader cannot be given the file.
QString ImageFaultText(TImageFault fault);

// Says what went wrong with the link's last upload to device and gives the exit code; a done upload says
// nothing and gives ExitDone. firmwareNow: what the device reports after it, nothing when it does not
// answer.
int ReportUpload(TCtlOutput& out, const QString& device, const TCtlLink& link,
                 const std::optional<QString>& firmwareNow);

} // namespace vexa
