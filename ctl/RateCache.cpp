#include "ctl/RateCache.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

#include "link/ParamTable.h"

namespace {

QString CacheFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/vexa/rates.json");
}

QJsonObject Rates()
{
    QFile file(CacheFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

bool IsLineRate(qint64 rate)
{
    return std::find(RateTable.begin() + FirstRateIndex, RateTable.end(), rate) != RateTable.end();
}

uint32_t RememberedRate(const QString& device)
{
    const qint64 rate = Rates().value(device).toInteger();
    return IsLineRate(rate) ? static_cast<uint32_t>(rate) : 0;
}

void RememberRate(const QString& device, uint32_t rate)
{
    QJsonObject rates = Rates();
    if (rates.value(device).toInteger() == rate)
        return;
    rates.insert(device, static_cast<qint64>(rate));
    QSaveFile file(CacheFile());
    if (QDir().mkpath(QFileInfo(CacheFile()).path()) && file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(rates).toJson());
        file.commit();
    }
}
