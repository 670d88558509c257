#pragma once

namespace vexa {

// While one lives, an end of the program (a fatal box, Abort, a cancelled firmware file) fails the
// running test case instead of ending the whole test executable with exit code 0, so the remaining
// cases still run and the run cannot pass unseen.
class TProgramEndTrap
{
public:
    TProgramEndTrap();
    ~TProgramEndTrap();
    TProgramEndTrap(const TProgramEndTrap&) = delete;
    TProgramEndTrap& operator=(const TProgramEndTrap&) = delete;

    // Ends reached since this trap was set.
    int Ends() const;

private:
    int m_EndsBefore;
    void (*m_Previous)();
};

} // namespace vexa
