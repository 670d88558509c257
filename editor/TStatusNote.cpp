#include "editor/TStatusNote.h"

#include <QApplication>
#include <QEvent>

namespace vexa {

namespace {
constexpr int NoteHeight = 18;
constexpr int NoteMs = 5000;
} // namespace

TStatusNote::TStatusNote(QWidget& window) : QLabel(&window)
{
    setObjectName(QStringLiteral("Label_StatusNote"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setFrameShape(QFrame::Box);
    setIndent(4);
    hide();
    m_Expiry.setSingleShot(true);
    m_Expiry.setInterval(NoteMs);
    connect(&m_Expiry, &QTimer::timeout, this, &TStatusNote::Clear);
    // The note goes with the user's next key or click anywhere in the window.
    qApp->installEventFilter(this);
}

void TStatusNote::Show(const QString& note)
{
    m_Lasting = false;
    Place(note);
    m_Expiry.start();
}

void TStatusNote::ShowLasting(const QString& note)
{
    m_Lasting = true;
    m_Expiry.stop();
    Place(note);
}

void TStatusNote::ShowProgress(const QString& note)
{
    if (!isVisible() || m_Lasting)
        ShowLasting(note);
}

void TStatusNote::ClearLasting()
{
    if (m_Lasting)
        Clear();
}

void TStatusNote::Place(const QString& note)
{
    const QWidget* window = parentWidget();
    setGeometry(0, window->height() - NoteHeight, window->width(), NoteHeight);
    setText(note);
    setToolTip(note);
    show();
    raise();
}

void TStatusNote::Clear()
{
    m_Expiry.stop();
    m_Lasting = false;
    clear();
    hide();
}

bool TStatusNote::eventFilter(QObject* watched, QEvent* event)
{
    // A key is seen first at the focus widget, before it handles it: a note the key itself raises (a
    // refused character) stays, and the key's way up through the parents clears nothing.
    const bool key = event->type() == QEvent::KeyPress && watched == QApplication::focusWidget();
    if ((key || event->type() == QEvent::MouseButtonPress) && isVisible() && !m_Lasting) {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == parentWidget())
            Clear();
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace vexa
