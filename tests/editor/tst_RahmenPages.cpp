// Renders every page of the window to PNG files in the build tree (for looking at the form without
// a device) and checks what a user would see wrong on them: text cut off, controls on top of each
// other or outside their frame, the lamp over a control, tabs that need arrows, and pages of one kind
// whose controls do not line up.
#include "editor/TElidedLabel.h"
#include "editor/TRahmen.h"
#include "link/ParamTable.h"
#include "widgets/TLed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace vexa;

namespace {
// Room for the frame and inner margins of a line edit or a push button around its text.
constexpr int EditFrame = 6;
constexpr int ButtonFrame = 8;
constexpr int GroupTitleFrame = 10;
constexpr int MsnLength = 12;
// A stable device name as Linux gives it, far longer than the setup frame is wide.
const char* const LongPortName = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0";

// What the window shows once a device has answered: rates in the list, a device name.
void FillAsAtRunTime(TRahmen& rahmen)
{
    auto* rates = rahmen.findChild<QComboBox*>(QStringLiteral("Combo_BaudRate"));
    for (uint32_t i = FirstRateIndex; i <= LastRateIndex; ++i)
        rates->addItem(QString::number(RateTable[i]));
    rahmen.findChild<QLabel*>(QStringLiteral("Label_ComDevice"))->setText(QString::fromLatin1(LongPortName));
    rahmen.findChild<QTabWidget*>(QStringLiteral("Notebook_Vexa"))->setEnabled(true);
}

QStringList CutTexts(QWidget* page)
{
    QStringList cut;
    for (auto* label : page->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        // A device name too long for its label is shortened on purpose.
        const auto* elided = qobject_cast<TElidedLabel*>(label);
        const QString shown = elided ? elided->ShownText() : label->text().remove(u'&');
        const QFontMetrics metrics(label->font());
        if (label->contentsRect().width() < metrics.horizontalAdvance(shown) ||
            label->contentsRect().height() < metrics.height())
            cut << label->objectName();
    }
    for (auto* box : page->findChildren<QCheckBox*>()) {
        if (box->isVisible() && box->width() < box->sizeHint().width())
            cut << box->objectName();
    }
    for (auto* button : page->findChildren<QPushButton*>()) {
        const QFontMetrics metrics(button->font());
        if (button->isVisible() &&
            button->width() < metrics.horizontalAdvance(button->text().remove(u'&')) + ButtonFrame)
            cut << button->objectName();
    }
    for (auto* list : page->findChildren<QComboBox*>()) {
        if (list->isVisible() && list->width() < list->sizeHint().width())
            cut << list->objectName();
    }
    for (auto* group : page->findChildren<QGroupBox*>()) {
        const QFontMetrics metrics(group->font());
        if (group->width() < metrics.horizontalAdvance(group->title()) + GroupTitleFrame)
            cut << group->objectName();
    }
    // Device numbers of up to twelve characters are shown whole; longer forwarding targets may scroll.
    for (auto* field : page->findChildren<QLineEdit*>()) {
        const QFontMetrics metrics(field->font());
        const int shown = std::min(field->maxLength(), MsnLength);
        if (field->isVisible() && field->property("tag").isValid() &&
            field->width() < metrics.horizontalAdvance(QString(shown, u'8')) + EditFrame)
            cut << field->objectName();
    }
    return cut;
}

QList<QWidget*> ShownChildren(QWidget* parent)
{
    QList<QWidget*> shown;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow())
            shown << child;
    }
    return shown;
}

QStyleOptionGroupBox FrameOption(const QGroupBox* group)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    return option;
}

QRect FrameTitle(const QGroupBox* group)
{
    if (group->title().isEmpty())
        return {};
    const QStyleOptionGroupBox option = FrameOption(group);
    return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
}

// The room a child may take: inside a frame's border and under its title, or anywhere on a page.
QRect Room(const QWidget* parent)
{
    return qobject_cast<const QGroupBox*>(parent) ? parent->contentsRect() : parent->rect();
}

QRect InWindow(QWidget* widget, const QRect& rect, QWidget* window)
{
    return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
}

// Controls lying on each other or reaching out of their frame, and frames lying on each other.
QStringList Misplaced(QWidget* page)
{
    QStringList faults;
    QList<QWidget*> parents{page};
    for (QGroupBox* group : page->findChildren<QGroupBox*>())
        parents << group;
    for (QWidget* parent : parents) {
        const QList<QWidget*> children = ShownChildren(parent);
        const QRect room = Room(parent);
        for (qsizetype i = 0; i < children.size(); ++i) {
            if (!room.contains(children[i]->geometry()))
                faults << children[i]->objectName() + QStringLiteral(" out of ") + parent->objectName();
            for (qsizetype j = i + 1; j < children.size(); ++j) {
                if (children[i]->geometry().intersects(children[j]->geometry()))
                    faults << children[i]->objectName() + QStringLiteral(" on ") + children[j]->objectName();
            }
        }
    }
    return faults;
}

// The lamp may lie on the empty edge of a frame, never on a control or a frame's title.
QStringList UnderTheLamp(QWidget* page, TRahmen& rahmen, const QRect& lamp)
{
    QStringList faults;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        QRect covered = InWindow(widget, widget->rect(), &rahmen);
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            covered = InWindow(group, FrameTitle(group), &rahmen);
        if (covered.intersects(lamp))
            faults << widget->objectName() + QStringLiteral(" under the lamp");
    }
    return faults;
}

// Pages built from one template: every control of port 1 has its twin at the same place on the
// pages of ports 2, 3 and 4 (where the twin exists), and so have the frames.
QStringList OutOfLine(TRahmen& rahmen)
{
    QStringList faults;
    const QList<QWidget*> model =
        rahmen.findChild<QWidget*>(QStringLiteral("Page_Port1"))->findChildren<QWidget*>();
    for (int n = 2; n <= 4; ++n) {
        for (QWidget* control : model) {
            QString name = control->objectName();
            if (name.isEmpty())
                continue;
            if (name.startsWith(QStringLiteral("GroupBox_S3")))
                name.replace(QStringLiteral("_S3"), QStringLiteral("_S%1").arg(n + 2));
            else
                name.replace(QStringLiteral("Port1"), QStringLiteral("Port%1").arg(n));
            const QWidget* twin = rahmen.findChild<QWidget*>(name);
            if (twin && twin != control && control->geometry() != twin->geometry())
                faults << name + QStringLiteral(" not where ") + control->objectName() +
                              QStringLiteral(" is");
        }
    }
    return faults;
}
} // namespace

class TestRahmenPages : public QObject
{
    Q_OBJECT

private slots:
    void pagesShowEveryControlWhole_data();
    void pagesShowEveryControlWhole();
};

void TestRahmenPages::pagesShowEveryControlWhole_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("8 pt") << 8;
    QTest::newRow("10 pt, narrow screens") << 10;
}

void TestRahmenPages::pagesShowEveryControlWhole()
{
    QFETCH(int, pointSize);
    TRahmen rahmen;
    QFont font = rahmen.font();
    font.setPointSize(pointSize);
    rahmen.setFont(font);
    FillAsAtRunTime(rahmen);
    rahmen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rahmen));

    auto* notebook = rahmen.findChild<QTabWidget*>(QStringLiteral("Notebook_Vexa"));
    auto* lamp = rahmen.findChild<TLed*>(QStringLiteral("Led_Vexa"));

    const QDir out(QStringLiteral(VEXA_PAGES_DIR));
    QVERIFY(out.mkpath(QStringLiteral(".")));
    QStringList faults;
    // All nine tabs fit in one row, without scroll arrows.
    if (notebook->tabBar()->sizeHint().width() > notebook->width())
        faults << QStringLiteral("tabs wider than the window");
    for (int i = 0; i < notebook->count(); ++i) {
        notebook->setCurrentIndex(i);
        QWidget* page = notebook->widget(i);
        QTRY_VERIFY(page->isVisible());
        const QString name = QStringLiteral("%1-%2pt.png").arg(i + 1).arg(pointSize);
        QVERIFY(rahmen.grab().save(out.filePath(name)));

        for (const QString& cut : CutTexts(page))
            faults << cut + QStringLiteral(" cut off");
        faults << Misplaced(page) << UnderTheLamp(page, rahmen, lamp->geometry());
    }
    faults << OutOfLine(rahmen);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestRahmenPages)
#include "tst_RahmenPages.moc"
