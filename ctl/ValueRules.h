#pragma once
// What the device takes for each setting, as its window lets a user enter it: the items of its lists,
// and the length and characters of its texts. Checked before the port is opened, so a value out of
// range is refused at once with the reason instead of by the device.
#include <QString>
#include <optional>

#include "ctl/CtlKeys.h"

namespace vexa {

// A list item given by the word the window shows ("international") as the item number the device
// takes ("4"); any other value as it is.
QString ItemNumber(const TKey& key, const QString& value);

// Why the device would refuse this value (already turned into an item number); nothing when it takes it.
std::optional<QString> RuleRefusal(const TKey& key, const QString& value);

// The values the rule allows, for the list of keys; empty for a key without a rule of its own.
QString RuleText(const TKey& key);

// What values a key takes, for the list of keys.
QString ValuesTaken(const TKey& key);

} // namespace vexa
