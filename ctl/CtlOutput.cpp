/*
 * Sends vexactl's output to two streams. Text lines go to standard output; errors, notes and
 * progress go to standard error. With JSON, Line and Note are silent, and standard output gets
 * only the Document, joined by the members Attach gathered. Error and Progress share m_Phase and
 * m_Shown, which record whether a bar line is still open, so an error or a new phase starts on a
 * line of its own.
 */
#include "ctl/CtlOutput.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vexa {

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

void TCtlOutput::Aside(const QString& text)
{
    m_Tabs ? Note(text) : Line(text);
}

void TCtlOutput::Row(const QStringList& fields)
{
    QStringList escaped;
    // Backslashes are doubled first, so the backslashes added for tabs and line ends are not
    // doubled again.
    for (QString field : fields)
        escaped.append(field.replace(u'\\', QStringLiteral("\\\\"))
                           .replace(u'\t', QStringLiteral("\\t"))
                           .replace(u'\n', QStringLiteral("\\n"))
                           .replace(u'\r', QStringLiteral("\\r")));
    Line(escaped.join(u'\t'));
}

void TCtlOutput::Error(const QString& text)
{
    // m_Shown of 0 or more means a bar line is still open; the newline keeps the message off it.
    if (m_ProgressBar && m_Shown >= 0)
        m_Err << '\n';
    m_Shown = -1;
    m_Err << "vexactl: " << text << '\n';
    m_Err.flush();
}

void TCtlOutput::Note(const QString& text)
{
    if (!m_Json) {
        m_Err << text << '\n';
        m_Err.flush();
    }
}

void TCtlOutput::TerminalProgress(const QString& phase, int percent)
{
    if (m_ProgressBar)
        Progress(phase, percent);
}

void TCtlOutput::Document(const QJsonValue& value)
{
    if (!m_Json)
        return;
    QJsonObject object = value.toObject();
    for (auto it = m_Attached.begin(); it != m_Attached.end(); ++it)
        object.insert(it.key(), it.value());
    // Attached members join an object; an array document is printed without them.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(object);
    m_Out << document.toJson(QJsonDocument::Indented);
    m_Out.flush();
}

std::optional<QString> TCtlOutput::StandardOutputProblem()
{
    m_Out.flush();
    if (m_Out.status() == QTextStream::Ok)
        return std::nullopt;
    return m_Out.device() ? m_Out.device()->errorString() : QStringLiteral("write failed");
}

void TCtlOutput::Attach(const QString& name, const QJsonValue& value)
{
    m_Attached.insert(name, value);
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
        // With 40 marks, 55% fills 55*40/100 = 22 with # and the other 18 with dots.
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

} // namespace vexa
