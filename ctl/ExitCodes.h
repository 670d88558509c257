#pragma once
// vexactl's exit codes, as its manual page documents them.

namespace vexa {

enum TExitCode : int
{
    ExitDone = 0,
    ExitUsage = 1,
    ExitPortUnusable = 2,
    ExitNotFound = 3,
    ExitRefused = 4,
    ExitBadFile = 5,
    ExitStoppedPartWay = 6, // stopped part way: run the same command again to finish
    ExitDifferences = 7,    // restore --dry-run --exit-code: the device differs from the file
    ExitLoaderWaiting = 8,  // the device's loader waits for a firmware image: only update answers it
    // diff answers as diff(1) does: 1 when the two differ, so a wrong command line gives 2 there.
    ExitDifferent = 1,
    ExitDiffUsage = 2,
};

} // namespace vexa
