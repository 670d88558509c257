#pragma once
// The whole configuration as the device holds it, read key by key: what a backup writes and a diff
// compares.
#include <QList>
#include <QString>
#include <utility>

#include "ctl/CtlKeys.h"

namespace vexa {

class TCtlContext;
class TCtlLink;

struct TReadConfiguration
{
    QList<std::pair<TKey, QString>> Values;
    QList<TKey> Refused;
    bool Complete = true;     // false: the line went silent, or a signal came
    bool Interrupted = false; // a signal came: the reads stopped
};

// Every setting, then the forwarding settings of every own number the device holds; the code word only
// when asked for. Progress on a terminal under the name phase.
TReadConfiguration ReadConfiguration(TCtlContext& context, TCtlLink& link, bool withCodeWord,
                                     const QString& phase);

} // namespace vexa
