#include "editor/TPortDialog.h"

#include "startup/PortName.h"
#include "startup/PortProblem.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vexa {

namespace {

// Where a port's device file may be found when the list is empty, for its group.
const QStringList GroupWitnesses = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0"),
                                    QStringLiteral("/dev/ttyACM0")};
// Fallback when none of the witness files, nor the current port's device, yields a group other
// than root.
const QString UsualSerialGroup = QStringLiteral("dialout");

// The name a settings file should keep: the stable one where udev gives it.
QString ChosenName(const TPortListing& port)
{
    // Example: a port with StableId empty and Path /dev/ttyUSB0 is listed and stored as
    // /dev/ttyUSB0; with a StableId, that id is used instead.
    return port.StableId.isEmpty() ? port.Path : port.StableId;
}

QString AddCommand(const QString& group)
{
    return QStringLiteral("sudo usermod -aG %1 $USER").arg(group);
}

// Why the port cannot be used now, in the window's words; empty when it can.
QString Hindrance(const QString& path)
{
    // No problem means the port is usable now, and the empty result keeps the item in normal
    // colour.
    const std::optional<TPortProblem> problem = PortProblemNow(path);
    if (!problem)
        return {};
    // Each kind gets its own wording; Other leaves the switch and falls back to the problem's own
    // message.
    switch (problem->Kind) {
    case TPortProblem::TKind::Missing:
        return TPortDialog::tr("nicht vorhanden");
    case TPortProblem::TKind::NotSerial:
        return TPortDialog::tr("kein serieller Anschluss");
    case TPortProblem::TKind::NoPermission:
        return TPortDialog::tr("keine Berechtigung: %1, dann neu anmelden").arg(AddCommand(problem->Group));
    case TPortProblem::TKind::InUse:
        if (!problem->Holder)
            return TPortDialog::tr("belegt von einem anderen Programm");
        // The holder is this very process, so the port is busy because this program opened it, not
        // because of someone else.
        if (problem->Holder->Pid == QCoreApplication::applicationPid())
            return TPortDialog::tr("von diesem Fenster geöffnet");
        if (problem->Holder->Program.isEmpty())
            return TPortDialog::tr("belegt von PID %1").arg(problem->Holder->Pid);
        return TPortDialog::tr("belegt von %1 (PID %2)")
            .arg(problem->Holder->Program)
            .arg(problem->Holder->Pid);
    case TPortProblem::TKind::Other:
        break;
    }
    return problem->Message;
}

// The path is added only when the title shows the stable id, since otherwise the path already is
// the title. Empty parts are skipped, so a port with nothing extra and no hindrance gets an empty
// string and a one-line entry.
QString Details(const TPortListing& port, const QString& hindrance)
{
    QStringList about;
    if (!port.StableId.isEmpty())
        about << port.Path;
    for (const QString& text : {port.Description, port.Manufacturer})
        if (!text.isEmpty())
            about << text;
    if (!port.SerialNumber.isEmpty())
        about << TPortDialog::tr("Seriennummer %1").arg(port.SerialNumber);
    if (!hindrance.isEmpty())
        about << hindrance;
    return about.join(QStringLiteral(", "));
}

} // namespace

TPortDialog::TPortDialog(const QString& currentPort, TPortLister lister, QWidget* parent)
    : QDialog(parent), m_CurrentPort(currentPort), m_Lister(std::move(lister)), m_List(new QListWidget(this)),
      m_NoPort(new QLabel(this)), m_Field(new QLineEdit(this)), m_Connect(nullptr)
{
    setObjectName(QStringLiteral("Dialog_Port"));
    setWindowTitle(tr("Anschluss wählen"));
    auto* listLabel = new QLabel(tr("&Gefundene serielle Anschlüsse:"), this);
    listLabel->setBuddy(m_List);
    m_List->setObjectName(QStringLiteral("List_Ports"));
    m_List->setMinimumSize(440, 130);
    m_List->setWordWrap(true);
    m_NoPort->setObjectName(QStringLiteral("Label_NoPort"));
    m_NoPort->setWordWrap(true);
    // The command is there to be copied into a terminal.
    m_NoPort->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* fieldLabel = new QLabel(tr("&Anschluss (Gerätepfad oder rfc2217://Rechner:Port):"), this);
    fieldLabel->setBuddy(m_Field);
    m_Field->setObjectName(QStringLiteral("Edit_Port"));
    // The field starts with the current port, all selected, so typing replaces it while Return
    // keeps it.
    m_Field->setText(currentPort);
    m_Field->selectAll();

    auto* buttons = new QDialogButtonBox(this);
    m_Connect = buttons->addButton(tr("&Verbinden"), QDialogButtonBox::AcceptRole);
    QPushButton* search = buttons->addButton(tr("&Erneut suchen"), QDialogButtonBox::ActionRole);
    buttons->addButton(tr("Abbruch"), QDialogButtonBox::RejectRole);
    search->setObjectName(QStringLiteral("Button_Search"));
    // Return in the field or the list connects; the search is pressed on purpose only.
    search->setAutoDefault(false);
    m_Connect->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addWidget(m_List);
    layout->addWidget(m_NoPort);
    layout->addWidget(fieldLabel);
    layout->addWidget(m_Field);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(search, &QPushButton::clicked, this, &TPortDialog::Refresh);
    // A null item comes when the list is emptied; the field is then left as it is.
    connect(m_List, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            m_Field->setText(item->data(Qt::UserRole).toString());
    });
    // Double-click or Return on an entry accepts with whatever the field holds, which the
    // current-item handler has just filled.
    connect(m_List, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(m_Field, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_Connect->setEnabled(!text.trimmed().isEmpty()); });
    // The first fill runs with the list's signals blocked, so the field keeps currentPort rather
    // than the first entry.
    Refresh();
    m_Field->setFocus();
}

QString TPortDialog::Port() const
{
    return m_Field->text().trimmed();
}

void TPortDialog::Refresh()
{
    // The lister is called on each refresh, so "Erneut suchen" sees ports plugged in since.
    QList<TPortListing> ports = m_Lister();
    // Stable names first: they survive re-plugging, so they are the ones worth keeping.
    std::stable_sort(ports.begin(), ports.end(), [](const TPortListing& a, const TPortListing& b) {
        // Ports that have a stable id sort before those that have none; within each group they
        // sort by chosen name. The sort is stable, so equal names keep the lister's order.
        if (a.StableId.isEmpty() != b.StableId.isEmpty())
            return !a.StableId.isEmpty();
        return ChosenName(a) < ChosenName(b);
    });
    // Without the blocker, clear and addItem would fire currentItemChanged and overwrite what the
    // user typed.
    const QSignalBlocker quiet(m_List); // refilling is no choice: the field keeps what was typed
    m_List->clear();
    for (const TPortListing& port : ports) {
        const QString hindrance = Hindrance(port.Path);
        const QString details = Details(port, hindrance);
        auto* item =
            new QListWidgetItem(ChosenName(port) + (details.isEmpty() ? QString() : u'\n' + details));
        // The stored name, not the shown text, is what goes into the field.
        item->setData(Qt::UserRole, ChosenName(port));
        if (!hindrance.isEmpty())
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        m_List->addItem(item);
    }
    m_List->setVisible(!ports.isEmpty());
    m_NoPort->setVisible(ports.isEmpty());
    // The advice is rebuilt on each refresh, even while hidden, so the group reflects the current
    // devices.
    m_NoPort->setText(NoPortText(SerialGroup()));
}

QString TPortDialog::SerialGroup() const
{
    QStringList witnesses = GroupWitnesses;
    // The current port's device is asked first, ahead of the fixed witnesses.
    if (!m_CurrentPort.isEmpty())
        witnesses.prepend(DevicePath(m_CurrentPort));
    for (const QString& path : witnesses)
        if (const QString group = DeviceGroup(path); !group.isEmpty() && group != QStringLiteral("root"))
            return group;
    return UsualSerialGroup;
}

QString TPortDialog::NoPortText(const QString& group)
{
    return tr("Kein serieller Anschluss gefunden. Die üblichen Ursachen:\n"
              "• Der Adapter ist nicht eingesteckt: einstecken, dann „Erneut suchen“.\n"
              "• Keine Berechtigung: Sie sind nicht in der Gruppe „%1“ des Geräts. Abhilfe im Terminal:\n"
              "    %2\n"
              "  dann ab- und wieder anmelden.")
        .arg(group, AddCommand(group));
}

} // namespace vexa
