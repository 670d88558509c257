#include "editor/TWindowMessageSink.h"

#include <QCoreApplication>

namespace vexa {

QEvent::Type TLinkMessageEvent::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void TWindowMessageSink::Post(TLinkMessage message)
{
    // postEvent is thread-safe and keeps the order; the window frees the event and its record.
    QCoreApplication::postEvent(m_Window, new TLinkMessageEvent(std::move(message)));
}

} // namespace vexa
