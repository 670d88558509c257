#pragma once
// The rate each device last answered at, kept between runs so the next run tries it first instead of
// searching every rate. Kept in the user's cache folder ($XDG_CACHE_HOME/vexa, ~/.cache/vexa).
#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace vexa {

// Whether the rate is one of the device's line rates.
bool IsLineRate(qint64 rate);

// 0 when none is remembered for the device. problem: why the cache could not be read, when it exists.
uint32_t RememberedRate(const QString& device, QString& problem);
// Merged into what other processes remembered meanwhile, under a lock; false with the reason when the
// cache cannot be written. Only the next run's search is longer then.
bool RememberRate(const QString& device, uint32_t rate, QString& error);

} // namespace vexa
