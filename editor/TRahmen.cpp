#include "TRahmen.h"

#include "TDeviceTextValidator.h"
#include "TFormStyle.h"
#include "ui_Rahmen.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int ClientWidth = 500;
constexpr int ClientHeight = 384;
constexpr int NarrowScreenWidth = 1024;
constexpr int NormalPointSize = 8;
constexpr int NarrowScreenPointSize = 10;
constexpr int LcdRereadMs = 3000;
constexpr int SumRefreshMs = 10000;

QTimer* MakeTimer(QObject* owner, const char* name, int intervalMs)
{
    auto* timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(intervalMs);
    return timer;
}
// Enter never presses a visible button: no visible button takes the default on focus, and the
// hidden one, which does nothing, is the window's default.
void LeaveEnterToHiddenButton(QWidget* window, QPushButton* hidden)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    hidden->setDefault(true);
}
} // namespace

TRahmen::TRahmen(QWidget* parent)
    : QDialog(parent), m_Ui(std::make_unique<Ui::Rahmen>()),
      m_Timer_LCD(MakeTimer(this, "Timer_LCD", LcdRereadMs)),
      m_Timer_Summen(MakeTimer(this, "Timer_Summen", SumRefreshMs))
{
    m_Ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    setWindowTitle(windowTitle() + QStringLiteral(VEXA_VERSION));
    if (const QScreen* shown = screen()) {
        QFont narrow = font();
        narrow.setPointSize(FontPointSize(shown->geometry().width()));
        setFont(narrow);
    }
    TFormStyle::Apply(this);
    LeaveEnterToHiddenButton(this, m_Ui->Button_Default);
    InstallValidators();
}

TRahmen::~TRahmen() = default;

int TRahmen::FontPointSize(int screenWidth)
{
    return screenWidth < NarrowScreenWidth ? NarrowScreenPointSize : NormalPointSize;
}

void TRahmen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TRahmen::InstallValidators()
{
    // Every field that sends its text to the device is guarded: digits-only fields by their form
    // property, the others against characters the device line cannot carry.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        if (field->property("numbersOnly").toBool())
            field->setValidator(new QRegularExpressionValidator(digits, field));
        else if (field->property("tag").isValid())
            field->setValidator(new TDeviceTextValidator(field));
    }
}
