/*
 * Handles the setup page's controls. Each OnSetupShow handler fills or selects its control from
 * the start-up values or the device requests, and each OnItemSelect handler carries the user's
 * choice back. A rate change goes through ChooseRate, which sends one rate command and disables
 * the rate list. WMRequestDone enables the list again, and WMBaudRate moves the binding and the
 * selection to the rate the device reports. The refresh list sets the interval of the shared
 * charge-sum timer, and a port change is handed to the window's changePort callback.
 */
#include "editor/TSetupPage.h"

#include "editor/TBrowsedList.h"
#include "editor/TControlBinding.h"
#include "editor/TDeviceRequests.h"
#include "editor/TFormHandlers.h"
#include "link/ParamTable.h"
#include "startup/Dialogs.h"
#include "startup/PortName.h"
#include "startup/StartupValues.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <array>

namespace vexa {

namespace {
// Interval of the charge-sum refresh for each item of the refresh list; 0 is "manuell".
constexpr std::array<int, 6> RefreshPeriodsMs = {0, 10'000, 20'000, 60'000, 120'000, 300'000};
} // namespace

// The key filter on the rate list calls ChooseRate when an item is chosen and ShowRate to bring
// the list back to the confirmed rate; it lives and dies with the page.
TSetupPage::TSetupPage(TWindowState& state, TControlBinding& binding, TFormHandlers& handlers,
                       QTimer& sumTimer, QComboBox& rateList,
                       std::function<void(const QString& port)> changePort)
    : m_State(state), m_Binding(binding), m_Handlers(handlers), m_SumTimer(sumTimer), m_RateList(rateList),
      m_RateKeys(std::make_unique<TBrowsedList>(
          rateList, [this](int index) { ChooseRate(index); }, [this] { ShowRate(); })),
      m_ChangePort(std::move(changePort))
{
}

TSetupPage::~TSetupPage() = default;

void TSetupPage::Label_ComDeviceOnSetupShow(QObject* sender)
{
    m_Handlers.ClearSetupShow(sender);
    auto* label = &SenderAs<QLabel>(sender);
    label->setText(m_State.Values->PortName);
}

void TSetupPage::Button_PortOnClick(QObject*)
{
    // An empty result or a blank name changes nothing; a named port is trimmed and normalized
    // before the window changes over to it.
    const std::optional<QString> port = m_State.Dialogs->ChoosePort(m_State.Values->PortName);
    if (port && !port->trimmed().isEmpty())
        m_ChangePort(NormalizePortName(port->trimmed()));
}

void TSetupPage::Combo_BaudRateOnSetupShow(QObject* sender)
{
    auto* list = &SenderAs<QComboBox>(sender);
    m_Binding.BindControl(list);
    // Filling the list is no choice of the user's: it must not ask for a rate change.
    const QSignalBlocker quiet(list);
    list->addItems(m_State.Requests->Rates());
    // The list shows no rate until WMBaudRate selects the one the device reports.
    list->setCurrentIndex(-1);
}

void TSetupPage::Combo_BaudRateOnItemSelect(QObject*, int index)
{
    // While the user browses the list with keys, a selection only moves the highlight; m_RateKeys
    // calls ChooseRate itself once an item is chosen.
    if (!m_RateKeys->Browsing())
        ChooseRate(index);
}

void TSetupPage::ChooseRate(int index)
{
    const TBinding* binding = m_Binding.BindingOf(&m_RateList);
    // A disabled list still has a change on the line, so no second command goes out before
    // WMRequestDone; choosing the confirmed rate again sends nothing.
    if (index < 0 || !binding || !m_RateList.isEnabled() || m_RateList.itemText(index) == binding->Value)
        return;
    m_State.Requests->SendCommand(&m_RateList, TagRateChange, m_RateList.itemText(index));
    m_RateList.setEnabled(false);
}

void TSetupPage::ShowRate()
{
    const TBinding* binding = m_Binding.BindingOf(&m_RateList);
    if (!binding || !m_RateList.isEnabled())
        return;
    const QSignalBlocker quiet(&m_RateList);
    // findText gives -1 for a value the list lacks, which leaves no item selected; the blocker
    // keeps this from reaching the item-select handler.
    m_RateList.setCurrentIndex(m_RateList.findText(binding->Value, Qt::MatchExactly));
}

void TSetupPage::WMBaudRate(uint32_t rate)
{
    m_State.CurrentBaud = rate;
    // E.g. rate 19200 selects the item "19200"; a rate the list lacks changes only CurrentBaud.
    const int item = m_RateList.findText(QString::number(rate), Qt::MatchExactly);
    TBinding* binding = m_Binding.BindingOf(&m_RateList);
    if (item < 0 || !binding)
        return;
    // The value first: the selection below raises the item-select handler, which must find no change.
    binding->Value = m_RateList.itemText(item);
    m_RateList.setCurrentIndex(item);
}

bool TSetupPage::Owns(const QObject* control) const
{
    return control == &m_RateList;
}

void TSetupPage::WMRequestDone(const TRequest&)
{
    // Owns claims only the rate list, so this answer ends the pending rate change and lets the
    // user choose again.
    m_RateList.setEnabled(true);
}

void TSetupPage::Combo_DlgSpracheOnSetupShow(QObject* sender)
{
    m_Handlers.ClearSetupShow(sender);
    auto* list = &SenderAs<QComboBox>(sender);
    list->setCurrentIndex(list->findText(m_State.Values->LanguageText, Qt::MatchExactly));
}

void TSetupPage::Combo_DlgSpracheOnItemSelect(QObject* sender, int index)
{
    // Index -1 comes when nothing is selected; the stored language is kept then.
    if (index >= 0)
        m_State.Values->LanguageText = SenderAs<QComboBox>(sender).itemText(index);
}

void TSetupPage::Combo_RefreshOnSetupShow(QObject* sender)
{
    m_Handlers.ClearSetupShow(sender);
    auto* list = &SenderAs<QComboBox>(sender);
    int32_t& refresh = m_State.Values->RefreshIndex;
    // An index outside the list falls back to 0, the manual refresh.
    if (refresh < 0 || refresh >= list->count())
        refresh = 0;
    // Selecting raises the item-select handler even for the item already shown; the timer needs it.
    {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(-1);
    }
    list->setCurrentIndex(refresh);
}

void TSetupPage::Combo_RefreshOnItemSelect(QObject*, int index)
{
    // Items beyond the six periods are ignored and leave the timer as it is.
    if (index < 0 || index >= static_cast<int>(RefreshPeriodsMs.size()))
        return;
    m_State.Values->RefreshIndex = index;
    // E.g. index 3 gives 60000 ms; index 0 gives 0, and the timer is stopped and not started
    // again, so the sums are not refreshed by the timer.
    m_SumTimer.setInterval(RefreshPeriodsMs[static_cast<size_t>(index)]);
    m_SumTimer.stop();
    if (m_SumTimer.interval() > 0)
        m_SumTimer.start();
}

} // namespace vexa
