#pragma once
// Binds the window's event handlers by name: the form gives each control a handler set and/or its own
// "Event=Handler" list, and this one generic step connects them when the window comes alive. OnSetupShow
// is kept here per control, so the window can run it once in form order and a handler can clear it.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace vexa {

// What an event hands its handler besides the control: the chosen index of a list, the key pressed in a
// field (a handler sets Key to 0 to keep the key from going further).
struct TEventArgs
{
    int Index = -1;
    int Key = 0;
};

enum class TFormEvent
{
    OnChange,
    OnEnter,
    OnExit,
    OnScan,
    OnItemSelect,
    OnClick,
    OnTimer,
    OnSetupShow
};

// The key codes the handlers compare with, whatever the toolkit calls these keys.
inline constexpr int KeyEscape = 0x10F;
inline constexpr int KeyEnter = 0x108;
inline constexpr int KeyPadEnter = 0x11E;
// Every other key: the toolkit's codes of letters such as "Ĉ" or "ğ" equal the three above.
inline constexpr int KeyOther = -1;

using THandler = std::function<void(QObject* sender, TEventArgs& args)>;

// The control a handler was raised for, as the class the handler takes. The form is checked at start
// (Missing), so another class here is a fault of the program, which ends with the control's name.
template <typename T> T& SenderAs(QObject* sender)
{
    auto* control = qobject_cast<T*>(sender);
    if (!control)
        qFatal("%s: the handler takes a %s", qPrintable(sender ? sender->objectName() : QString()),
               T::staticMetaObject.className());
    return *control;
}
using THandlerTable = std::map<QString, THandler>;

class TFormHandlers : public QObject
{
public:
    explicit TFormHandlers(THandlerTable table) : m_Table(std::move(table)) {}

    // Every handler name under root (root included) that the table does not have, as "Control: name".
    QStringList Missing(QObject* root) const;
    // Connects every named handler under root; call once, after Missing() came back empty.
    void Connect(QObject* root);

    // Runs the OnSetupShow handler of every control under root once, depth first in form order.
    void SetupShowAll(QObject* root);
    void ClearSetupShow(QObject* control) { m_SetupShow.erase(control); }
    // Calls the handler the control has for event, when it has one.
    void Raise(QObject* control, TFormEvent event, TEventArgs& args);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TNamed
    {
        TFormEvent Event;
        QString Handler;
    };
    // The handler names a control carries, from its set and its own list; unknown event names too.
    static std::vector<TNamed> Named(const QObject* control, QStringList* bad);
    void ConnectOne(QObject* control, TFormEvent event, const THandler& handler);

    THandlerTable m_Table;
    std::map<const QObject*, std::map<TFormEvent, THandler>> m_Handlers;
    std::map<const QObject*, THandler> m_SetupShow;
};

} // namespace vexa
