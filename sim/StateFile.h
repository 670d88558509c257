#pragma once
// The device's memory as a JSON file, replaced atomically so a kill never leaves half a state.
#include "sim/SimState.h"

#include <QString>
#include <optional>

namespace quorvansim {

class TStateFile
{
public:
    explicit TStateFile(QString path) : m_Path(std::move(path)) {}

    // Nothing when the file does not exist yet; a file that cannot be read or parsed is an error.
    std::optional<TSimState> Load(QString* error) const;
    bool Save(const TSimState& state) const;

    static QByteArray ToJson(const TSimState& state);
    static std::optional<TSimState> FromJson(const QByteArray& json);

private:
    QString m_Path;
};

} // namespace quorvansim
