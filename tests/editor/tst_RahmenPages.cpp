// Renders every page of the window to PNG files in the build tree (for looking at the form without
// a device) and checks that no text is cut off and that the lamp covers no frame.
#include "ParamTable.h"
#include "TLed.h"
#include "TRahmen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {
// Room for the frame and inner margins of a line edit or a push button around its text.
constexpr int EditFrame = 6;
constexpr int ButtonFrame = 8;
constexpr int GroupTitleFrame = 10;
constexpr int MsnLength = 12;

// What the window shows once a device has answered: rates in the list, a device name.
void FillAsAtRunTime(TRahmen& rahmen)
{
    auto* rates = rahmen.findChild<QComboBox*>(QStringLiteral("Combo_BaudRate"));
    for (uint32_t i = FirstRateIndex; i <= LastRateIndex; ++i)
        rates->addItem(QString::number(RateTable[i]));
    rahmen.findChild<QLabel*>(QStringLiteral("Label_ComDevice"))->setText(QStringLiteral("/dev/ttyUSB0"));
    rahmen.findChild<QTabWidget*>(QStringLiteral("Notebook_Vexa"))->setEnabled(true);
}

QStringList CutTexts(QWidget* page)
{
    QStringList cut;
    for (auto* label : page->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QFontMetrics metrics(label->font());
        if (label->contentsRect().width() < metrics.horizontalAdvance(label->text()) ||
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
} // namespace

class TestRahmenPages : public QObject
{
    Q_OBJECT

private slots:
    void pagesShowEveryTextWhole_data();
    void pagesShowEveryTextWhole();
};

void TestRahmenPages::pagesShowEveryTextWhole_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("8 pt") << 8;
    QTest::newRow("10 pt, narrow screens") << 10;
}

void TestRahmenPages::pagesShowEveryTextWhole()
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
    // At 8 pt all nine tabs fit in one row; the larger font of narrow screens may need the tab arrows.
    if (pointSize == 8)
        QVERIFY(notebook->tabBar()->sizeHint().width() <= notebook->width());

    const QDir out(QStringLiteral(VEXA_PAGES_DIR));
    QVERIFY(out.mkpath(QStringLiteral(".")));
    QStringList faults;
    for (int i = 0; i < notebook->count(); ++i) {
        notebook->setCurrentIndex(i);
        QWidget* page = notebook->widget(i);
        QTRY_VERIFY(page->isVisible());
        const QString name = QStringLiteral("%1-%2pt.png").arg(i + 1).arg(pointSize);
        QVERIFY(rahmen.grab().save(out.filePath(name)));

        for (const QString& cut : CutTexts(page))
            faults << cut + QStringLiteral(" cut off");
        for (auto* group : page->findChildren<QGroupBox*>()) {
            const QRect inWindow(group->mapTo(&rahmen, QPoint(0, 0)), group->size());
            if (inWindow.intersects(lamp->geometry()))
                faults << group->objectName() + QStringLiteral(" under the lamp");
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestRahmenPages)
#include "tst_RahmenPages.moc"
