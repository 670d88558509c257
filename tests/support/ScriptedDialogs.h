#pragma once
// A TDialogs stand-in for tests: answers from a queue and records every box and file request, so
// no test ever opens a modal box.
#include "startup/Dialogs.h"

#include <QList>
#include <deque>

namespace vexa {

class TScriptedDialogs : public TDialogs
{
public:
    struct TAsked
    {
        TBoxKind Kind;
        QString Text;
        TButtonSet Buttons;
    };

    // Answers in order; when the queue is empty a box answers Cancel, as if it had been closed.
    void QueueAnswer(TButton answer) { m_Answers.push_back(answer); }
    // Files in order; nothing (a cancelled dialog) when the queue is empty.
    void QueueFile(std::optional<QString> file) { m_Files.push_back(file.value_or(QString())); }
    // Ports in order, as for files.
    void QueuePort(std::optional<QString> port) { m_Ports.push_back(port.value_or(QString())); }

    TButton Ask(TBoxKind kind, const QString& text, TButtonSet buttons) override;
    std::optional<QString> ChooseFile(const QString& lastFile) override;
    std::optional<QString> ChoosePort(const QString& currentPort) override;

    const QList<TAsked>& Asked() const { return m_Asked; }
    const QStringList& FileRequests() const { return m_FileRequests; } // the lastFile of each request
    const QStringList& PortRequests() const { return m_PortRequests; } // the currentPort of each request

private:
    std::deque<TButton> m_Answers;
    std::deque<QString> m_Files;
    std::deque<QString> m_Ports;
    QStringList m_PortRequests;
    QList<TAsked> m_Asked;
    QStringList m_FileRequests;
};

} // namespace vexa
