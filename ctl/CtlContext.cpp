#include "CtlContext.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "CtlLink.h"

namespace {

constexpr int BarWidth = 40;
constexpr int PlainStep = 10;

} // namespace

TCtlOutput::TCtlOutput(QTextStream& out, QTextStream& err, bool json, bool progressBar)
    : m_Out(out), m_Err(err), m_Json(json), m_ProgressBar(progressBar)
{
}

void TCtlOutput::Line(const QString& text)
{
    if (!m_Json) {
        m_Out << text << '\n';
        m_Out.flush();
    }
}

void TCtlOutput::Error(const QString& text)
{
    if (m_ProgressBar && m_Shown >= 0)
        m_Err << '\n';
    m_Shown = -1;
    m_Err << "vexactl: " << text << '\n';
    m_Err.flush();
}

void TCtlOutput::Document(const QJsonValue& value)
{
    if (!m_Json)
        return;
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    m_Out << document.toJson(QJsonDocument::Indented);
    m_Out.flush();
}

void TCtlOutput::Progress(const QString& phase, int percent)
{
    if (phase != m_Phase) {
        if (m_ProgressBar && m_Shown >= 0)
            m_Err << '\n';
        m_Phase = phase;
        m_Shown = -1;
    }
    if (m_ProgressBar) {
        const int filled = percent * BarWidth / 100;
        m_Err << '\r' << m_Phase << " [" << QString(filled, u'#') << QString(BarWidth - filled, u'.') << "] "
              << percent << '%';
        if (percent >= 100)
            m_Err << '\n';
        m_Shown = percent >= 100 ? -1 : percent;
    } else if (m_Shown < 0 || percent / PlainStep > m_Shown / PlainStep) {
        m_Err << m_Phase << ' ' << percent << "%\n";
        m_Shown = percent;
    }
    m_Err.flush();
}

std::unique_ptr<TCtlLink> TCtlContext::Connect(int& exitCode, const std::string& firmwareFile)
{
    std::unique_ptr<TCtlLink> link = TCtlLink::Open(m_Options.Device, m_Options.Trace, m_Options.Timing);
    if (!link) {
        m_Output.Error(m_Options.Device +
                       QStringLiteral(": cannot be opened (missing, not a serial port, or in use by another "
                                      "program)"));
        exitCode = ExitPortUnusable;
        return nullptr;
    }
    if (!firmwareFile.empty())
        link->SetFirmwareFile(firmwareFile);
    link->Begin();
    switch (link->Finish()) {
    case TCtlLink::TState::Ready:
        exitCode = ExitDone;
        return link;
    case TCtlLink::TState::LoaderWaiting:
        m_Output.Error(m_Options.Device + QStringLiteral(": the device's loader waits for a firmware image; "
                                                         "give it one with: vexactl update IMAGE"));
        break;
    case TCtlLink::TState::NotFound:
        m_Output.Error(m_Options.Device + QStringLiteral(": no Quorvan answers at any rate"));
        break;
    case TCtlLink::TState::Silent:
        exitCode = LinkLost();
        return nullptr;
    }
    exitCode = ExitNotFound;
    return nullptr;
}

int TCtlContext::UsageError(const QString& strayOption)
{
    m_Output.Error((strayOption.isEmpty() ? QStringLiteral("wrong arguments")
                                          : QStringLiteral("unknown option: ") + strayOption) +
                   QStringLiteral("; see: vexactl %1 --help").arg(m_Command));
    return ExitUsage;
}

QJsonObject TCtlContext::DeviceJson(const TCtlLink& link) const
{
    return QJsonObject{{"port", m_Options.Device},
                       {"model", link.Model()},
                       {"firmware", link.Firmware()},
                       {"rate", static_cast<qint64>(link.Rate())}};
}

int TCtlContext::LinkLost()
{
    m_Output.Error(m_Options.Device + QStringLiteral(": the device stopped answering"));
    return ExitNotFound;
}

bool TakeFlag(QStringList& args, const QString& flag)
{
    return args.removeAll(flag) > 0;
}

std::optional<QString> TakeValue(QStringList& args, const QString& name, bool& missing)
{
    std::optional<QString> value;
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == name) {
            if (i + 1 >= args.size()) {
                missing = true;
                args.removeAt(i);
                continue;
            }
            value = args[i + 1];
            args.remove(i, 2);
        } else if (args[i].startsWith(name + u'=')) {
            value = args[i].mid(name.size() + 1);
            args.removeAt(i);
        } else {
            ++i;
        }
    }
    return value;
}

QString StrayOption(const QStringList& args)
{
    for (const QString& arg : args)
        if (arg.startsWith(u'-') && arg != u"-")
            return arg;
    return {};
}
