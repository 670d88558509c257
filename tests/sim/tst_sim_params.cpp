// The parameter semantics of the stand-in device, as answer lines for "AT&HP" operands.
#include "ParamStore.h"
#include "ParamTable.h"

#include <QTest>

class TestSimParams : public QObject
{
    Q_OBJECT
private slots:
    void everyCodeAnswersARead();
    void operations_data();
    void operations();
    void lcdPairSwitchesTheOtherOff();
    void forwardingFollowsTheMsns();
    void allForwardingOff();
    void sumsCountAndReset();
    void refusedKeysFault();
};

static std::string Run(TParamStore& store, const char* operand)
{
    return store.Handle(operand).value_or("<ERROR>");
}

void TestSimParams::everyCodeAnswersARead()
{
    // Every code the program can send is known; forwarding codes need an MSN the device has.
    TSimConfig config = TSimConfig::Factory();
    TParamStore store(config);
    for (int32_t tag = FirstParamTag; tag <= LastParamTag; ++tag) {
        const std::string code(ParamEntry(tag).Code);
        if (code.empty())
            continue;
        const std::string key = code.back() == '/' ? code + "4711" : code;
        const std::string answer = Run(store, (key + "?").c_str());
        QVERIFY2(answer.starts_with(key + "?:"), answer.c_str());
        QVERIFY2(answer != key + "?:?", answer.c_str());
    }
}

void TestSimParams::operations_data()
{
    QTest::addColumn<QString>("operand");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("readBack"); // operand of a read that shows the effect, and its answer
    QTest::addColumn<QString>("readAnswer");

    QTest::newRow("port permission") << "9911/2=0"
                                     << "9911/2=0:0"
                                     << "9911/2?"
                                     << "9911/2?:0";
    QTest::newRow("port permission 5") << "9911/2=5"
                                       << "9911/2=5:?"
                                       << "9911/2?"
                                       << "9911/2?:4";
    QTest::newRow("system permission 4") << "9912=4"
                                         << "9912=4:?"
                                         << "9912?"
                                         << "9912?:3";
    QTest::newRow("system permission 3") << "9912=1"
                                         << "9912=1:1"
                                         << "9912?"
                                         << "9912?:1";
    QTest::newRow("factor") << "99211/3=125"
                            << "99211/3=125:125"
                            << "99211/3?"
                            << "99211/3?:125";
    QTest::newRow("factor too long") << "99211/3=1250"
                                     << "99211/3=1250:?"
                                     << "99211/3?"
                                     << "99211/3?:12";
    QTest::newRow("factor not digits") << "99211/3=1a"
                                       << "99211/3=1a:?"
                                       << "99211/3?"
                                       << "99211/3?:12";
    QTest::newRow("flag off") << "9953/1=0"
                              << "9953/1=0:0"
                              << "9953/1?"
                              << "9953/1?:0";
    QTest::newRow("flag switched on") << "9953/3"
                                      << "9953/3:1"
                                      << "9953/3?"
                                      << "9953/3?:1";
    QTest::newRow("flag 2") << "9954/1=2"
                            << "9954/1=2:?"
                            << "9954/1?"
                            << "9954/1?:1";
    QTest::newRow("language") << "9972=6"
                              << "9972=6:6"
                              << "9972?"
                              << "9972?:6";
    QTest::newRow("language 7") << "9972=7"
                                << "9972=7:?"
                                << "9972?"
                                << "9972?:0";
    QTest::newRow("variant") << "9973=2"
                             << "9973=2:2"
                             << "9973?"
                             << "9973?:2";
    QTest::newRow("variant 3") << "9973=3"
                               << "9973=3:?"
                               << "9973?"
                               << "9973?:1";
    QTest::newRow("code word twice") << "9971=98769876"
                                     << "9971=98769876:9876"
                                     << "9971?"
                                     << "9971?:9876";
    QTest::newRow("code word halves differ") << "9971=98769875"
                                             << "9971=98769875:?"
                                             << "9971?"
                                             << "9971?:1234";
    QTest::newRow("code word once") << "9971=9876"
                                    << "9971=9876:?"
                                    << "9971?"
                                    << "9971?:1234";
    QTest::newRow("code word short twice") << "9971=987987"
                                           << "9971=987987:?"
                                           << "9971?"
                                           << "9971?:1234";
    QTest::newRow("code word letters") << "9971=abcdabcd"
                                       << "9971=abcdabcd:?"
                                       << "9971?"
                                       << "9971?:1234";
    QTest::newRow("msn") << "99911/4=123456789012"
                         << "99911/4=123456789012:123456789012"
                         << "99911/4?"
                         << "99911/4?:123456789012";
    QTest::newRow("msn 13 digits") << "99911/4=1234567890123"
                                   << "99911/4=1234567890123:?"
                                   << "99911/4?"
                                   << "99911/4?:";
    QTest::newRow("msn letters") << "99911/1=12a"
                                 << "99911/1=12a:?"
                                 << "99911/1?"
                                 << "99911/1?:4711";
    QTest::newRow("port 3 text") << "99911/3=*31#"
                                 << "99911/3=*31#:*31#"
                                 << "99911/3?"
                                 << "99911/3?:*31#";
    QTest::newRow("msn deleted") << "99901/2"
                                 << "99901/2:"
                                 << "99911/2?"
                                 << "99911/2?:";
    QTest::newRow("group msn") << "99912=555"
                               << "99912=555:555"
                               << "99912?"
                               << "99912?:555";
    QTest::newRow("remote msn") << "99913=777"
                                << "99913=777:777"
                                << "99913?"
                                << "99913?:777";
    QTest::newRow("remote msn deleted") << "99903"
                                        << "99903:"
                                        << "99913?"
                                        << "99913?:";
    QTest::newRow("area code") << "99919=089"
                               << "99919=089:089"
                               << "99919?"
                               << "99919?:089";
    QTest::newRow("area code emptied") << "99919="
                                       << "99919=:"
                                       << "99919?"
                                       << "99919?:";
    QTest::newRow("target") << "995002/4711=0301234"
                            << "995002/4711=0301234:0301234"
                            << "995002/4711?"
                            << "995002/4711?:0301234";
    QTest::newRow("target unknown msn") << "995002/4713=0301234"
                                        << "995002/4713=0301234:?"
                                        << "995002/4713?"
                                        << "995002/4713?:?";
    QTest::newRow("local on") << "995031/4712"
                              << "995031/4712:1"
                              << "995031/4712?"
                              << "995031/4712?:1";
    QTest::newRow("local target") << "995032/4712=22"
                                  << "995032/4712=22:22"
                                  << "995032/4712?"
                                  << "995032/4712?:22";
    QTest::newRow("suppression on") << "99511/4711"
                                    << "99511/4711:1"
                                    << "99511/4711?"
                                    << "99511/4711?:1";
    QTest::newRow("suppression unknown") << "99511/1"
                                         << "99511/1:?"
                                         << "99511/1?"
                                         << "99511/1?:?";
    QTest::newRow("sum written") << "992211/1=5"
                                 << "992211/1=5:?"
                                 << "992211/1?"
                                 << "992211/1?:4,44";
    QTest::newRow("delete without alternate") << "9911/1"
                                              << "9911/1:?"
                                              << "9911/1?"
                                              << "9911/1?:4";
    QTest::newRow("alternate read") << "99901/1?"
                                    << "99901/1?:?"
                                    << "99911/1?"
                                    << "99911/1?:4711";
    QTest::newRow("alternate written") << "99901/1=1"
                                       << "99901/1=1:?"
                                       << "99911/1?"
                                       << "99911/1?:4711";
    QTest::newRow("unknown code") << "12345?"
                                  << "<ERROR>"
                                  << "9911/1?"
                                  << "9911/1?:4";
    QTest::newRow("code prefix only") << "995001/?"
                                      << "<ERROR>"
                                      << "9911/1?"
                                      << "9911/1?:4";
    QTest::newRow("empty operand") << ""
                                   << "<ERROR>"
                                   << "9911/1?"
                                   << "9911/1?:4";
}

void TestSimParams::operations()
{
    QFETCH(QString, operand);
    QFETCH(QString, answer);
    QFETCH(QString, readBack);
    QFETCH(QString, readAnswer);
    TSimConfig config = TSimConfig::Factory();
    TParamStore store(config);
    QCOMPARE(QString::fromStdString(Run(store, operand.toLatin1().constData())), answer);
    QCOMPARE(QString::fromStdString(Run(store, readBack.toLatin1().constData())), readAnswer);
}

void TestSimParams::lcdPairSwitchesTheOtherOff()
{
    TSimConfig config = TSimConfig::Factory();
    TParamStore store(config);
    QCOMPARE(Run(store, "9955/4?"), "9955/4?:1");
    QCOMPARE(Run(store, "9955/6=1"), "9955/6=1:1");
    QCOMPARE(Run(store, "9955/4?"), "9955/4?:0");
    QCOMPARE(Run(store, "9955/4"), "9955/4:1");
    QCOMPARE(Run(store, "9955/6?"), "9955/6?:0");
    // Switching one off leaves the other alone, and other items are not part of the pair.
    QCOMPARE(Run(store, "9955/4=0"), "9955/4=0:0");
    QCOMPARE(Run(store, "9955/6?"), "9955/6?:0");
    QCOMPARE(Run(store, "9955/5=1"), "9955/5=1:1");
    QCOMPARE(Run(store, "9955/4?"), "9955/4?:0");
}

void TestSimParams::forwardingFollowsTheMsns()
{
    TSimConfig config = TSimConfig::Factory();
    TParamStore store(config);
    QCOMPARE(Run(store, "995002/4711?"), "995002/4711?:01701234567");
    QCOMPARE(Run(store, "995001/4711"), "995001/4711:1");
    // The MSN changes: its forwarding is gone, the new MSN starts clean.
    QCOMPARE(Run(store, "99911/1=4799"), "99911/1=4799:4799");
    QCOMPARE(Run(store, "995001/4711?"), "995001/4711?:?");
    QCOMPARE(Run(store, "995001/4799?"), "995001/4799?:0");
    QCOMPARE(Run(store, "995002/4799?"), "995002/4799?:");
    QCOMPARE(Run(store, "995000/4711"), "995000/4711:?");
    // The group MSN counts as an own number.
    QCOMPARE(Run(store, "99912=600"), "99912=600:600");
    QCOMPARE(Run(store, "995031/600"), "995031/600:1");
    QCOMPARE(Run(store, "99902"), "99902:");
    QCOMPARE(Run(store, "995031/600?"), "995031/600?:?");
    // The remote-programming MSN does not.
    QCOMPARE(Run(store, "99913=700"), "99913=700:700");
    QCOMPARE(Run(store, "995001/700"), "995001/700:?");
}

void TestSimParams::allForwardingOff()
{
    TSimConfig config = TSimConfig::Factory();
    TParamStore store(config);
    QCOMPARE(Run(store, "995001/4711"), "995001/4711:1");
    QCOMPARE(Run(store, "995031/4712"), "995031/4712:1");
    QCOMPARE(Run(store, "99511/4712"), "99511/4712:1");
    QCOMPARE(Run(store, "99509"), "99509:0");
    QCOMPARE(Run(store, "995001/4711?"), "995001/4711?:0");
    QCOMPARE(Run(store, "995031/4712?"), "995031/4712?:0");
    // Targets and number suppression are not forwarding and stay.
    QCOMPARE(Run(store, "995002/4711?"), "995002/4711?:01701234567");
    QCOMPARE(Run(store, "99511/4712?"), "99511/4712?:1");
    QCOMPARE(Run(store, "99509?"), "99509?:?");
}

void TestSimParams::sumsCountAndReset()
{
    TSimConfig config = TSimConfig::Factory();
    config.Units = {1, 10001, 3, 0, 7};
    config.Values["99211/2"] = "999";
    config.Values["99211/3"] = "5";
    TParamStore store(config);
    QCOMPARE(Run(store, "992211/1?"), "992211/1?:0,12");
    QCOMPARE(Run(store, "992211/2?"), "992211/2?:99909,99");
    QCOMPARE(Run(store, "992211/3?"), "992211/3?:0,15");
    QCOMPARE(Run(store, "992211/4?"), "992211/4?:0,00");
    QCOMPARE(Run(store, "992212?"), "992212?:0,84");
    QCOMPARE(Run(store, "992221/2"), "992221/2:0,00");
    QCOMPARE(Run(store, "992211/2?"), "992211/2?:0,00");
    QCOMPARE(Run(store, "992222"), "992222:0,00");
    QCOMPARE(Run(store, "992211/3?"), "992211/3?:0,15"); // the system reset leaves the ports alone
}

void TestSimParams::refusedKeysFault()
{
    TSimConfig config = TSimConfig::Factory();
    TParamStore store(config);
    store.SetRefusedKeys({"9911/1", "995001/4711"});
    QCOMPARE(Run(store, "9911/1?"), "9911/1?:?");
    QCOMPARE(Run(store, "9911/1=0"), "9911/1=0:?");
    QCOMPARE(Run(store, "995001/4711"), "995001/4711:?");
    QCOMPARE(Run(store, "9911/2?"), "9911/2?:4");
    QCOMPARE(config, TSimConfig::Factory());
}

QTEST_APPLESS_MAIN(TestSimParams)
#include "tst_sim_params.moc"
