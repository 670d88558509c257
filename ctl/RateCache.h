#pragma once
// The rate each device last answered at, kept between runs so the next run tries it first instead of
// searching every rate. Kept in the user's cache folder ($XDG_CACHE_HOME/vexa, ~/.cache/vexa).
#include <QString>
#include <QtGlobal>
#include <cstdint>

// Whether the rate is one of the device's line rates.
bool IsLineRate(qint64 rate);

// 0 when none is remembered for the device.
uint32_t RememberedRate(const QString& device);
// Failing to remember only makes the next run search again: the failure is not reported.
void RememberRate(const QString& device, uint32_t rate);
