#pragma once
// The window's place for short notes that need no answer (a refused value, a dropped edit, a close
// waiting for the device): one line at the window's foot, gone after a few seconds or at the user's next
// key or click.
#include <QLabel>
#include <QTimer>

namespace vexa {

class TStatusNote : public QLabel
{
    Q_OBJECT

public:
    explicit TStatusNote(QWidget& window);

    void Show(const QString& note);
    // A note that stays until the next one or Clear(), for a state rather than an event.
    void ShowLasting(const QString& note);
    // A lasting note of work under way; a short note still shown keeps its place until it goes.
    void ShowProgress(const QString& note);
    // Ends a lasting note; a short note shown since stays its time.
    void ClearLasting();
    void Clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place(const QString& note);

    QTimer m_Expiry;
    bool m_Lasting = false;
};

} // namespace vexa
