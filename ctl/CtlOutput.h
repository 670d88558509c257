#pragma once
// What vexactl prints: text for people, or one JSON document; errors and progress on standard error.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTextStream>
#include <optional>

namespace vexa {

class TCtlOutput
{
public:
    TCtlOutput(QTextStream& out, QTextStream& err, bool json, bool progressBar);
    bool Json() const { return m_Json; }
    // --tsv: tables as tab-separated rows, for scripts; the lines around them go to standard error.
    void SetTabSeparated(bool tabs) { m_Tabs = tabs; }
    bool TabSeparated() const { return m_Tabs; }
    void Line(const QString& text);
    // A line about a table (a summary, the file restored): where the table is tab-separated, on
    // standard error, so that standard output holds only rows.
    void Aside(const QString& text);
    // One tab-separated row; tabs, line ends and backslashes in a field are escaped as \t, \n, \r, \\.
    void Row(const QStringList& fields);
    void Error(const QString& text);
    // A remark for people on standard error, when standard output carries the data itself.
    void Note(const QString& text);
    // With --json the one document; an object gets what was attached to it.
    void Document(const QJsonValue& value);
    // A member for the command's JSON document, from a step that runs before the command builds it.
    void Attach(const QString& name, const QJsonValue& value);
    // A bar redrawn in place on a terminal; elsewhere a line at each tenth.
    void Progress(const QString& phase, int percent);
    // Why what was printed on standard output did not all reach it (a full disk, a closed pipe), after
    // a last flush; nothing when it did.
    std::optional<QString> StandardOutputProblem();
    // The bar on a terminal only: where a script reads the output, nothing.
    void TerminalProgress(const QString& phase, int percent);

private:
    QTextStream& m_Out;
    QTextStream& m_Err;
    bool m_Json;
    bool m_ProgressBar;
    bool m_Tabs = false;
    QJsonObject m_Attached;
    QString m_Phase;
    int m_Shown = -1;
};

} // namespace vexa
