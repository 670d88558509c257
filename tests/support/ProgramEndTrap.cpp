/*
 * Installs a counting end handler that fails the running test case, and puts the earlier handler
 * back when the trap is destroyed.
 */
#include "tests/support/ProgramEndTrap.h"

#include "startup/FatalEnd.h"

#include <QTest>
#include <atomic>

namespace vexa {

namespace {

std::atomic<int> EndsSoFar = 0;

void RecordEnd()
{
    ++EndsSoFar;
    QTest::qFail("the program ended here: its window and link stop what they were doing", __FILE__, __LINE__);
}

} // namespace

TProgramEndTrap::TProgramEndTrap() : m_EndsBefore(EndsSoFar), m_Previous(SetProgramEnd(&RecordEnd)) {}

TProgramEndTrap::~TProgramEndTrap()
{
    SetProgramEnd(m_Previous);
}

int TProgramEndTrap::Ends() const
{
    // Subtracting the count taken at construction leaves only the ends seen while this trap lived.
    return EndsSoFar - m_EndsBefore;
}

} // namespace vexa
