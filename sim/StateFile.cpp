/*
 * Converts the device state to and from a JSON object and keeps it in one file. ToJson and
 * FromJson are pure conversions; Load and Save wrap them with file access, and Save goes through
 * QSaveFile so the old file stays in place until the new one is fully written.
 */
#include "sim/StateFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace quorvansim {

namespace {
// Latin-1 maps each byte of the std::string to one character, so S reverses Q byte for byte.
QString Q(const std::string& s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
std::string S(const QJsonValue& v)
{
    return v.toString().toLatin1().toStdString();
}
} // namespace

QByteArray TStateFile::ToJson(const TSimState& state)
{
    QJsonObject values;
    for (const auto& [code, value] : state.Config.Values)
        values[Q(code)] = Q(value);
    QJsonObject forwarding;
    for (const auto& [msn, f] : state.Config.Forwarding) {
        forwarding[Q(msn)] = QJsonObject{
            {"exchangeOn", f.ExchangeOn}, {"exchangeTarget", Q(f.ExchangeTarget)},
            {"localOn", f.LocalOn},       {"localTarget", Q(f.LocalTarget)},
            {"suppress", f.Suppress},
        };
    }
    // QJsonValue has no unsigned integer type, so the counters go in as qint64.
    QJsonArray units;
    for (uint64_t u : state.Config.Units)
        units.append(static_cast<qint64>(u));
    const QJsonObject root{
        {"values", values},
        {"forwarding", forwarding},
        {"units", units},
        {"firmware", Q(state.Firmware)},
        {"loaderWaiting", state.LoaderWaiting},
        {"returnRate", static_cast<qint64>(state.ReturnRate)},
    };
    return QJsonDocument(root).toJson();
}

std::optional<TSimState> TStateFile::FromJson(const QByteArray& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    TSimState state;
    // Keys missing from an older file keep their factory values.
    const QJsonObject values = root["values"].toObject();
    // Values in the file overwrite matching keys and add any others; demo keys absent from the
    // file stay.
    for (auto it = values.begin(); it != values.end(); ++it)
        state.Config.Values[it.key().toLatin1().toStdString()] = S(it.value());
    // Forwarding is replaced as a whole when present, so an empty object clears every entry; when
    // it is absent, the demo table stays.
    if (root.contains("forwarding")) {
        state.Config.Forwarding.clear();
        const QJsonObject forwarding = root["forwarding"].toObject();
        for (auto it = forwarding.begin(); it != forwarding.end(); ++it) {
            const QJsonObject f = it.value().toObject();
            state.Config.Forwarding[it.key().toLatin1().toStdString()] =
                TForwarding{f["exchangeOn"].toBool(), S(f["exchangeTarget"]), f["localOn"].toBool(),
                            S(f["localTarget"]), f["suppress"].toBool()};
        }
    }
    const QJsonArray units = root["units"].toArray();
    // Only as many entries as the state has slots are read: extra ones are dropped, missing ones
    // keep their initial values, and a negative number becomes 0.
    for (qsizetype i = 0; i < units.size() && i < static_cast<qsizetype>(state.Config.Units.size()); ++i)
        state.Config.Units[static_cast<size_t>(i)] =
            static_cast<uint64_t>(std::max<qint64>(0, units[i].toInteger()));
    if (root.contains("firmware"))
        state.Firmware = S(root["firmware"]);
    // An absent flag reads as false.
    state.LoaderWaiting = root["loaderWaiting"].toBool();
    // An absent returnRate falls back to the state's current value, the default 9600.
    const auto rate = static_cast<uint32_t>(root["returnRate"].toInteger(state.ReturnRate));
    if (SimProtocol::IsRate(rate))
        state.ReturnRate = rate; // a hand-edited rate the device cannot talk at is ignored
    return state;
}

// Returns nothing without touching *error when the file is missing, so a caller can tell a first
// run from a failure by whether the error text was set.
std::optional<TSimState> TStateFile::Load(QString* error) const
{
    QFile file(m_Path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    std::optional<TSimState> state = FromJson(file.readAll());
    if (!state)
        *error = QStringLiteral("%1: not a state file").arg(m_Path);
    return state;
}

bool TStateFile::Save(const TSimState& state) const
{
    // commit puts the finished file in place and returns false if writing or replacing failed; a
    // failed Save leaves the old file as it was.
    QSaveFile file(m_Path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(ToJson(state));
    return file.commit();
}

} // namespace quorvansim
