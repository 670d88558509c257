#pragma once
// Carries the link's messages from its worker thread to the window: each becomes an event posted to
// the window, delivered on the window thread in the order the worker posted them.
#include <QEvent>

#include "link/LinkMessages.h"

namespace vexa {

class TLinkMessageEvent : public QEvent
{
public:
    static QEvent::Type EventType();
    explicit TLinkMessageEvent(TLinkMessage message) : QEvent(EventType()), Message(std::move(message)) {}

    TLinkMessage Message; // owns the request record of WM_REQUESTDONE until the window takes it
};

class TWindowMessageSink : public TMessageSink
{
public:
    explicit TWindowMessageSink(QObject* window) : m_Window(window) {}
    void Post(TLinkMessage message) override;

private:
    QObject* m_Window;
};

} // namespace vexa
