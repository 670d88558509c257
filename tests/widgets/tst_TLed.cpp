/*
 * Checks the TLed lamp widget by rendering it and sampling pixel colours. It covers the default
 * look and size, all eight colour and state combinations, case-insensitive picture lookup and
 * scaling to a larger size. A paint-counting event filter checks that writing an unchanged
 * property still schedules a repaint.
 */
#include "widgets/TLed.h"

#include <QImage>
#include <QtTest>

using namespace vexa;

namespace {
// The colour the widget shows outside the disc, as the corner checks expect.
const QColor Grey(204, 204, 204);
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

class TPaintCounter : public QObject
{
public:
    int Count = 0;

protected:
    // Counts paint events without consuming them, so the widget still draws normally.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

QImage Render(TLed& led)
{
    // grab renders the widget without showing it, so the pixel checks need no window.
    return led.grab().toImage();
}
} // namespace

class TestTLed : public QObject
{
    Q_OBJECT

private slots:
    void startsDarkRedAt15();
    void picturesFoundWithoutRegardToCase_data();
    void picturesFoundWithoutRegardToCase();
    void eightLooks_data();
    void eightLooks();
    void unchangedWriteStillRepaints();
    void largerLampShowsThePictureScaled();
};

void TestTLed::startsDarkRedAt15()
{
    TLed led;
    QCOMPARE(led.LedCondition(), false);
    QCOMPARE(led.LedColor(), TLed::lcRed);
    QCOMPARE(led.size(), QSize(15, 15));
    QCOMPARE(led.objectName(), QStringLiteral("Led"));
    // Centre pixel of the 15 x 15 lamp; the dark shade uses 128 where the lit one uses 255.
    QCOMPARE(Render(led).pixelColor(7, 7), QColor(128, 0, 0));
}

void TestTLed::picturesFoundWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("as named") << "RedOn" << true;
    QTest::newRow("lower case") << "bloff" << true;
    QTest::newRow("upper case") << "YWON" << true;
    QTest::newRow("mixed") << "gRoFf" << true;
    // A colour name that matches no picture must give a null pixmap.
    QTest::newRow("unknown") << "PinkOn" << false;
}

void TestTLed::picturesFoundWithoutRegardToCase()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    const QPixmap picture = TLed::LoadPicture(name);
    QCOMPARE(!picture.isNull(), found);
    if (found)
        QCOMPARE(picture.size(), QSize(15, 15));
}

void TestTLed::eightLooks_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<bool>("lit");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("red lit") << int(TLed::lcRed) << true << QColor(255, 0, 0);
    // Each dark fill is its lit fill with every 255 channel lowered to 128.
    QTest::newRow("red dark") << int(TLed::lcRed) << false << QColor(128, 0, 0);
    QTest::newRow("green lit") << int(TLed::lcGreen) << true << QColor(0, 255, 0);
    QTest::newRow("green dark") << int(TLed::lcGreen) << false << QColor(0, 128, 0);
    QTest::newRow("yellow lit") << int(TLed::lcYellow) << true << QColor(255, 255, 0);
    QTest::newRow("yellow dark") << int(TLed::lcYellow) << false << QColor(128, 128, 0);
    QTest::newRow("blue lit") << int(TLed::lcBlue) << true << QColor(0, 0, 255);
    QTest::newRow("blue dark") << int(TLed::lcBlue) << false << QColor(0, 0, 128);
}

void TestTLed::eightLooks()
{
    QFETCH(int, color);
    QFETCH(bool, lit);
    QFETCH(QColor, fill);
    TLed led;
    led.setLedColor(static_cast<TLed::TLedColor>(color));
    led.setLedCondition(lit);
    const QImage image = Render(led);
    QCOMPARE(image.pixelColor(7, 7), fill);   // the disc
    QCOMPARE(image.pixelColor(0, 0), Grey);   // background corner
    QCOMPARE(image.pixelColor(14, 14), Grey); // background corner
    QCOMPARE(image.pixelColor(7, 0), Black);  // outline, top
    QCOMPARE(image.pixelColor(0, 7), Black);  // outline, left
    QCOMPARE(image.pixelColor(14, 7), Black); // outline, right
    QCOMPARE(image.pixelColor(4, 4), White);  // highlight at the upper left
    QCOMPARE(image.pixelColor(10, 10), fill); // no highlight at the lower right
}

void TestTLed::unchangedWriteStillRepaints()
{
    TLed led;
    TPaintCounter counter;
    led.installEventFilter(&counter);
    led.show();
    // Waits for the first exposure and its paint, so the later counts start from a settled widget.
    QVERIFY(QTest::qWaitForWindowExposed(&led));
    QTRY_VERIFY(counter.Count > 0);

    int before = counter.Count;
    // Writing back the current value must still trigger a repaint; QTRY_VERIFY runs the event loop
    // until the count grows or its timeout passes.
    led.setLedCondition(led.LedCondition());
    QTRY_VERIFY(counter.Count > before);

    before = counter.Count;
    led.setLedColor(led.LedColor());
    QTRY_VERIFY(counter.Count > before);
}

void TestTLed::largerLampShowsThePictureScaled()
{
    TLed led;
    led.setLedColor(TLed::lcBlue);
    led.setLedCondition(true);
    led.resize(30, 30);
    const QImage image = Render(led);
    QCOMPARE(image.size(), QSize(30, 30));
    // The centre (15, 15) maps back to picture pixel (7, 7), inside the disc.
    QCOMPARE(image.pixelColor(15, 15), QColor(0, 0, 255));
    // Each picture pixel becomes a 2 x 2 block: the outline's top pixel covers both first rows.
    QCOMPARE(image.pixelColor(15, 0), Black);
    QCOMPARE(image.pixelColor(15, 1), Black);
    // Row 2 maps to picture row 1, already inside the disc.
    QCOMPARE(image.pixelColor(15, 2), QColor(0, 0, 255));
    // (29, 15) maps to picture pixel (14, 7), the right outline.
    QCOMPARE(image.pixelColor(29, 15), Black);
    // (1, 1) maps to the picture's corner (0, 0), which is background.
    QCOMPARE(image.pixelColor(1, 1), Grey);
    // (9, 9) maps to picture pixel (4, 4), the highlight.
    QCOMPARE(image.pixelColor(9, 9), White);
}

QTEST_MAIN(TestTLed)
#include "tst_TLed.moc"
