#pragma once
// What a restore will find of each own number's forwarding when it comes to write it. The device holds
// forwarding only for its own numbers: it drops a number's forwarding when the number goes, and a number
// it is given anew starts with forwarding off and no targets. A dry run must announce what the restore
// will do, so it plays the restore's own numbers through these rules.
#include <QList>
#include <QString>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "ctl/CtlKeys.h"

namespace vexa {

class TForwardingForecast
{
public:
    enum class TFate
    {
        Kept,  // an own number throughout: the device's forwarding values stand
        Fresh, // new, or gone and back: its forwarding starts from FreshValue
        Gone,  // not an own number when its forwarding is written: the device refuses it
    };

    // held: the own numbers the device holds now, by key (code page 850); writes: the restore's values in
    // the order it writes them.
    TForwardingForecast(const std::map<const TSettingEntry*, std::string>& held,
                        const QList<std::pair<TKey, QString>>& writes);
    TFate Fate(const std::string& msn) const;

private:
    std::set<std::string> m_Kept;
    std::set<std::string> m_Final;
};

} // namespace vexa
