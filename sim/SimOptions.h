#pragma once
// The simulator's command line.
#include "sim/SimDevice.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quorvansim {

struct TLineFaults
{
    uint32_t NoiseEvery = 0; // a noise line before every Nth answer
    bool Pieces = false;     // answers arrive in small pieces with short gaps
    uint32_t NulEvery = 0;   // a NUL byte after every Nth byte sent
};

struct TSimOptions
{
    uint32_t Rate = SimProtocol::DefaultRate;
    QString LinkPath;
    QString StatePath;
    QString LogPath;
    QString ImagePath;
    bool Pace = false;
    uint64_t Seed = 0;
    double CallsPerMinute = 3;
    TSimTiming Timing;
    TSimFaults Faults;
    TLineFaults LineFaults;
};

// Parses argv (program name first). On a usage error or --help, returns nothing and sets *message and
// *exitCode.
std::optional<TSimOptions> ParseSimOptions(const QStringList& args, QString* message, int* exitCode);

} // namespace quorvansim
