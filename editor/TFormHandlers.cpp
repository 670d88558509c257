/*
 * Connects each control's event handlers by name. Named merges the handler set a control's
 * "handlers" property picks with its own "events" list, Missing checks the result against the
 * table, and Connect then wires each name: OnChange, OnItemSelect, OnClick and OnTimer go to the
 * control's Qt signals, OnEnter, OnExit and OnScan go through this object's event filter to Raise,
 * and OnSetupShow is only stored, to be run by SetupShowAll. Controls are visited depth first in
 * form order, with root handled before Walk reaches its children.
 */
#include "editor/TFormHandlers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <array>

namespace vexa {

namespace {

// One event of a set and the name of the handler it gets, looked up in the table only when
// connected.
struct TSetEntry
{
    TFormEvent Event;
    const char* Handler;
};

// Name is matched exactly against a control's "handlers" property; Control is the class Named
// checks with inherits, and Entries are copied in order into the control's list.
struct THandlerSet
{
    const char* Name;
    const QMetaObject* Control; // the class of control the handlers take
    std::vector<TSetEntry> Entries;
};

// The form names a fixed handler combination by its letters; each set in words.
constexpr const char* ParamField = "P";     // a field bound to a device parameter
constexpr const char* CodeWordField = "PC"; // the code word, written twice
constexpr const char* RowField = "PR";      // a field of a forwarding row
constexpr const char* ParamList = "L";      // a list bound to a device parameter
constexpr const char* ParamBox = "K";       // a check box bound to a device parameter
constexpr const char* RowBox = "KR";        // a check box of a forwarding row
constexpr const char* ShownValue = "I";     // a label that only shows what the device says
constexpr const char* RowLabel = "R";       // the MSN label of a forwarding row
constexpr const char* CurrencyField = "U";  // a currency field of the charge rows
constexpr const char* SumButton = "S";      // a charge-sum button
constexpr const char* ResetButton = "N";    // a charge reset button

// The fixed handler combinations.
const std::array<THandlerSet, 11>& HandlerSets()
{
    using E = TFormEvent;
    // Built on the first call and shared by every later one.
    static const std::array<THandlerSet, 11> sets = {{
        {ParamField,
         &QLineEdit::staticMetaObject,
         {{E::OnChange, "Edit_OnChange"},
          {E::OnEnter, "Default_OnEnter"},
          {E::OnExit, "Edit_OnExit"},
          {E::OnScan, "Edit_OnScan"},
          {E::OnSetupShow, "InitComponent_OnSetupShow"}}},
        {CodeWordField,
         &QLineEdit::staticMetaObject,
         {{E::OnChange, "Edit_OnChange"},
          {E::OnEnter, "Default_OnEnter"},
          {E::OnExit, "Edit_CodewortOnExit"},
          {E::OnScan, "Edit_OnScan"},
          {E::OnSetupShow, "InitComponent_OnSetupShow"}}},
        {RowField,
         &QLineEdit::staticMetaObject,
         {{E::OnChange, "Edit_OnChange"},
          {E::OnEnter, "Default_OnEnter"},
          {E::OnExit, "Edit_OnExit"},
          {E::OnScan, "Edit_OnScan"},
          {E::OnSetupShow, "RulComponent_OnSetupShow"}}},
        {ParamList,
         &QComboBox::staticMetaObject,
         {{E::OnEnter, "Default_OnEnter"},
          {E::OnItemSelect, "Combo_OnItemSelect"},
          {E::OnSetupShow, "InitComponent_OnSetupShow"}}},
        {ParamBox,
         &QCheckBox::staticMetaObject,
         {{E::OnClick, "CheckBox_OnClick"},
          {E::OnEnter, "Default_OnEnter"},
          {E::OnSetupShow, "InitComponent_OnSetupShow"}}},
        {RowBox,
         &QCheckBox::staticMetaObject,
         {{E::OnClick, "CheckBox_OnClick"},
          {E::OnEnter, "Default_OnEnter"},
          {E::OnSetupShow, "RulComponent_OnSetupShow"}}},
        {ShownValue, &QLabel::staticMetaObject, {{E::OnSetupShow, "InitComponent_OnSetupShow"}}},
        {RowLabel, &QLabel::staticMetaObject, {{E::OnSetupShow, "RulComponent_OnSetupShow"}}},
        {CurrencyField,
         &QLineEdit::staticMetaObject,
         {{E::OnEnter, "Default_OnEnter"},
          {E::OnExit, "Edit_EinheitOnExit"},
          {E::OnScan, "Edit_EinheitOnScan"},
          {E::OnSetupShow, "Edit_EinheitOnSetupShow"}}},
        {SumButton,
         &QPushButton::staticMetaObject,
         {{E::OnClick, "Button_SummeOnClick"}, {E::OnSetupShow, "Button_SummeOnSetupShow"}}},
        {ResetButton, &QPushButton::staticMetaObject, {{E::OnClick, "Button_NullOnClick"}}},
    }};
    return sets;
}

// The event names an own "events" entry may use; a name not listed is reported as bad and its
// entry is skipped.
const std::array<std::pair<const char*, TFormEvent>, 8> EventNames = {{
    {"OnChange", TFormEvent::OnChange},
    {"OnEnter", TFormEvent::OnEnter},
    {"OnExit", TFormEvent::OnExit},
    {"OnScan", TFormEvent::OnScan},
    {"OnItemSelect", TFormEvent::OnItemSelect},
    {"OnClick", TFormEvent::OnClick},
    {"OnTimer", TFormEvent::OnTimer},
    {"OnSetupShow", TFormEvent::OnSetupShow},
}};

// Only these three keys get their own code, and none of them is 0, so a key leaves eventFilter
// unswallowed unless a handler sets Key to 0.
int KeyCode(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Escape:
        return KeyEscape;
    case Qt::Key_Return:
        return KeyEnter;
    case Qt::Key_Enter:
        return KeyPadEnter;
    default:
        return KeyOther;
    }
}

// Focus that comes and goes with the whole window (another window, a popup) is no move between controls.
bool MovesBetweenControls(const QFocusEvent& focus)
{
    return focus.reason() != Qt::ActiveWindowFocusReason && focus.reason() != Qt::PopupFocusReason;
}

// The children in the order the form made them. A notebook raises the page it shows, which moves it
// to the end of its parent's children, so its pages are taken in tab order instead.
QObjectList FormChildren(const QObject* object)
{
    // Children that are not pages keep their place; the pages go after them. For example, pages A,
    // B, C with B raised come as A, C, B, are removed, and are appended again as A, B, C.
    QObjectList children = object->children();
    if (const auto* pages = qobject_cast<const QStackedWidget*>(object)) {
        children.removeIf(
            [pages](QObject* child) { return pages->indexOf(qobject_cast<QWidget*>(child)) >= 0; });
        for (int i = 0; i < pages->count(); ++i)
            children << pages->widget(i);
    }
    return children;
}

// Depth first in form order.
template <typename F> void Walk(QObject* object, const F& visit)
{
    // The object itself is not visited, only what lies under it, so callers visit root first. Each
    // level works on its own copy of the children list.
    const QObjectList children = FormChildren(object);
    for (QObject* child : children) {
        visit(child);
        Walk(child, visit);
    }
}

} // namespace

// The set's entries come first, then the own list. With bad null nothing is reported. An unknown
// set adds nothing, while a set on a control of the wrong class is reported but still added.
std::vector<TFormHandlers::TNamed> TFormHandlers::Named(const QObject* control, QStringList* bad)
{
    std::vector<TNamed> named;
    const QString set = control->property("handlers").toString();
    if (!set.isEmpty()) {
        const auto& sets = HandlerSets();
        const auto found = std::find_if(sets.begin(), sets.end(),
                                        [&](const THandlerSet& s) { return set == QLatin1String(s.Name); });
        if (found == sets.end() && bad)
            *bad << control->objectName() + QStringLiteral(": set ") + set;
        // The handlers take the control as the class their set names.
        if (found != sets.end() && bad && !control->metaObject()->inherits(found->Control))
            *bad << QStringLiteral("%1: set %2 needs a %3")
                        .arg(control->objectName(), set, QLatin1String(found->Control->className()));
        if (found != sets.end())
            for (const TSetEntry& entry : found->Entries)
                named.push_back({entry.Event, QLatin1String(entry.Handler)});
    }
    const QStringList own = control->property("events").toString().split(u';', Qt::SkipEmptyParts);
    for (const QString& pair : own) {
        // With "OnExit = Foo" the event is "OnExit" and the handler "Foo"; everything after the
        // first '=' is the handler, so "a=b=c" names "b=c".
        const QString event = pair.section(u'=', 0, 0).trimmed();
        const QString handler = pair.section(u'=', 1).trimmed();
        const auto known = std::find_if(EventNames.begin(), EventNames.end(),
                                        [&](const auto& e) { return event == QLatin1String(e.first); });
        if (known == EventNames.end()) {
            if (bad)
                *bad << control->objectName() + QStringLiteral(": event ") + event;
            continue;
        }
        // An own entry replaces the set's handler for the same event.
        std::erase_if(named, [&](const TNamed& n) { return n.Event == known->second; });
        named.push_back({known->second, handler});
    }
    return named;
}

// Bad sets, wrong classes and unknown events from Named land in the same list as the handler names
// the table lacks.
QStringList TFormHandlers::Missing(QObject* root) const
{
    QStringList missing;
    auto check = [&](QObject* control) {
        for (const TNamed& named : Named(control, &missing))
            if (!m_Table.contains(named.Handler))
                missing << control->objectName() + QStringLiteral(": ") + named.Handler;
    };
    check(root);
    Walk(root, check);
    return missing;
}

// A name the table lacks is skipped without a word, which is why Missing is expected to come back
// empty first.
void TFormHandlers::Connect(QObject* root)
{
    auto connectAll = [this](QObject* control) {
        for (const TNamed& named : Named(control, nullptr)) {
            const auto handler = m_Table.find(named.Handler);
            if (handler != m_Table.end())
                ConnectOne(control, named.Event, handler->second);
        }
    };
    connectAll(root);
    Walk(root, connectAll);
}

void TFormHandlers::ConnectOne(QObject* control, TFormEvent event, const THandler& handler)
{
    // Each call starts from fresh arguments, Index -1 and Key 0; control and handler are captured
    // by value.
    auto plain = [control, handler] {
        TEventArgs args;
        handler(control, args);
    };
    switch (event) {
    case TFormEvent::OnSetupShow:
        // Not connected to anything; a second OnSetupShow for the control replaces the first.
        m_SetupShow[control] = handler;
        return;
    case TFormEvent::OnChange:
        // A control of another class than the event needs gets no connection, and the event never
        // fires for it.
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textChanged, this, plain);
        return;
    case TFormEvent::OnItemSelect:
        if (auto* list = qobject_cast<QComboBox*>(control))
            connect(list, &QComboBox::currentIndexChanged, this, [control, handler](int index) {
                TEventArgs args;
                args.Index = index;
                handler(control, args);
            });
        return;
    case TFormEvent::OnClick:
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            connect(button, &QAbstractButton::clicked, this, plain);
        return;
    case TFormEvent::OnTimer:
        if (auto* timer = qobject_cast<QTimer*>(control))
            connect(timer, &QTimer::timeout, this, plain);
        return;
    case TFormEvent::OnEnter:
    case TFormEvent::OnExit:
    case TFormEvent::OnScan:
        // The filter sees every event of the control, and Raise sorts out the ones that have a
        // handler.
        m_Handlers[control][event] = handler;
        control->installEventFilter(this);
        return;
    }
}

// The root's own OnSetupShow is not run here, only those of the controls under it.
void TFormHandlers::SetupShowAll(QObject* root)
{
    // The list of children is taken once: a handler may change the stacking order.
    const QObjectList children = FormChildren(root);
    for (QObject* child : children) {
        const auto setupShow = m_SetupShow.find(child);
        if (setupShow != m_SetupShow.end()) {
            // The handler is copied before the call: it may call ClearSetupShow on its own
            // control, which would destroy the function while it runs.
            const THandler handler = setupShow->second;
            TEventArgs args;
            handler(child, args);
        }
        SetupShowAll(child);
    }
}

// A control or event without a handler leaves args untouched.
void TFormHandlers::Raise(QObject* control, TFormEvent event, TEventArgs& args)
{
    const auto handlers = m_Handlers.find(control);
    if (handlers == m_Handlers.end())
        return;
    const auto handler = handlers->second.find(event);
    if (handler != handlers->second.end())
        handler->second(control, args);
}

bool TFormHandlers::eventFilter(QObject* watched, QEvent* event)
{
    TEventArgs args;
    switch (event->type()) {
    // Returning false below lets the focus change go ahead; the handler only learns of it.
    case QEvent::FocusIn:
        if (MovesBetweenControls(*static_cast<QFocusEvent*>(event)))
            Raise(watched, TFormEvent::OnEnter, args);
        break;
    case QEvent::FocusOut:
        if (MovesBetweenControls(*static_cast<QFocusEvent*>(event)))
            Raise(watched, TFormEvent::OnExit, args);
        break;
    case QEvent::KeyPress:
        args.Key = KeyCode(*static_cast<QKeyEvent*>(event));
        Raise(watched, TFormEvent::OnScan, args);
        // The key is swallowed only when a handler set Key to 0. A control filtered for OnEnter or
        // OnExit alone has no OnScan, so its keys keep their non-zero code and pass on.
        return args.Key == 0;
    default:
        break;
    }
    return false;
}

} // namespace vexa
