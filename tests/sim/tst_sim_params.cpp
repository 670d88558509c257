// The parameter semantics of the stand-in device, as answer lines for "AT&HP" operands.
#include "sim/ParamStore.h"

#include <QTest>

using namespace quorvansim;

class TestSimParams : public QObject
{
    Q_OBJECT
private slots:
    void everyCodeAnswersARead();
    void operations_data();
    void operations();
    void lcdPairSettlesLater();
    void forwardingFollowsTheMsns();
    void allForwardingOff();
    void sumsCountAndReset();
    void faults();
};

// Handle returns no value for an operand the store does not take at all. The text <ERROR> is used
// for that case, so rows can expect it like any other answer. Time defaults to 0 for tests where
// settling plays no part.
static std::string Run(TParamStore& store, const std::string& operand, int64_t nowMs = 0)
{
    return store.Handle(operand, nowMs).value_or("<ERROR>");
}

// A read is the code followed by "?". The answer must repeat that before a colon, and must not be
// the bare "?" that marks a refused operation.
void TestSimParams::everyCodeAnswersARead()
{
    // Every code of the telephone system, written out, not taken from any table: forwarding codes with an
    // own number of the demo configuration.
    const char* keys[] = {
        "9911/1",      "9911/2",      "9911/3",      "9911/4",      "9912",       "99211/1",  "99211/2",
        "99211/3",     "99211/4",     "99212",       "992211/1",    "992211/2",   "992211/3", "992211/4",
        "992212",      "9952/1",      "9952/2",      "9952/3",      "9952/4",     "9953/1",   "9953/2",
        "9953/3",      "9954/1",      "9954/2",      "9954/3",      "9955/0",     "9955/1",   "9955/2",
        "9955/3",      "9955/4",      "9955/5",      "9955/6",      "9971",       "9972",     "9973",
        "99911/1",     "99911/2",     "99911/3",     "99911/4",     "99912",      "99913",    "99919",
        "995001/4711", "995002/4711", "995031/4711", "995032/4711", "99511/4711",
    };
    TSimConfig config = TSimConfig::Demo();
    TParamStore store(config, {}, 0);
    for (const char* key : keys) {
        const std::string answer = Run(store, std::string(key) + "?");
        QVERIFY2(answer.starts_with(std::string(key) + "?:"), answer.c_str());
        QVERIFY2(answer != std::string(key) + "?:?", answer.c_str());
    }
}

// In each answer the operand comes back before a colon. A ":?" tail marks a refused operation,
// after which the read-back still shows the demo value; for example, "9911/2=5" leaves port 2 at
// 4. A written value comes back as stored, and an emptied one as nothing after the colon.
void TestSimParams::operations_data()
{
    QTest::addColumn<QByteArray>("operand");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("readBack"); // operand of a read that shows the effect, and its answer
    QTest::addColumn<QByteArray>("readAnswer");
    // The rows are written as a table so that each case stays on one line. Name becomes the row's
    // label.
    struct
    {
        const char* Name;
        QByteArray Operand, Answer, ReadBack, ReadAnswer;
    } rows[] = {
        {"port permission", "9911/2=0", "9911/2=0:0", "9911/2?", "9911/2?:0"},
        {"port permission 5", "9911/2=5", "9911/2=5:?", "9911/2?", "9911/2?:4"},
        {"system permission 4", "9912=4", "9912=4:?", "9912?", "9912?:3"},
        {"system permission 1", "9912=1", "9912=1:1", "9912?", "9912?:1"},
        {"factor", "99211/3=125", "99211/3=125:125", "99211/3?", "99211/3?:125"},
        {"factor too long", "99211/3=1250", "99211/3=1250:?", "99211/3?", "99211/3?:12"},
        {"factor not digits", "99211/3=1a", "99211/3=1a:?", "99211/3?", "99211/3?:12"},
        {"factor empty", "99211/3=", "99211/3=:?", "99211/3?", "99211/3?:12"},
        {"flag off", "9953/1=0", "9953/1=0:0", "9953/1?", "9953/1?:0"},
        {"flag on", "9953/3=1", "9953/3=1:1", "9953/3?", "9953/3?:1"},
        {"flag switched bare", "9953/3", "9953/3:?", "9953/3?", "9953/3?:0"},
        {"flag 2", "9954/1=2", "9954/1=2:?", "9954/1?", "9954/1?:1"},
        {"language", "9972=6", "9972=6:6", "9972?", "9972?:6"},
        {"language 7", "9972=7", "9972=7:?", "9972?", "9972?:0"},
        {"variant", "9973=2", "9973=2:2", "9973?", "9973?:2"},
        {"variant 3", "9973=3", "9973=3:?", "9973?", "9973?:1"},
        {"code word twice", "9971=98769876", "9971=98769876:9876", "9971?", "9971?:9876"},
        {"code word halves differ", "9971=98769875", "9971=98769875:?", "9971?", "9971?:1234"},
        {"code word once", "9971=9876", "9971=9876:?", "9971?", "9971?:1234"},
        {"code word letters", "9971=abcdabcd", "9971=abcdabcd:?", "9971?", "9971?:1234"},
        {"msn", "99911/4=123456789012", "99911/4=123456789012:123456789012", "99911/4?",
         "99911/4?:123456789012"},
        {"msn 13 digits", "99911/4=1234567890123", "99911/4=1234567890123:?", "99911/4?", "99911/4?:"},
        {"msn letters", "99911/1=12a", "99911/1=12a:?", "99911/1?", "99911/1?:4711"},
        {"msn written empty", "99911/2=", "99911/2=:?", "99911/2?", "99911/2?:4712"},
        {"msn deleted", "99901/2", "99901/2:", "99911/2?", "99911/2?:"},
        {"port 3 text", "99911/3=*31# M\x81ller", "99911/3=*31# M\x81ller:*31# M\x81ller", "99911/3?",
         "99911/3?:*31# M\x81ller"},
        {"port 3 control character", "99911/3=ab\x7f", "99911/3=ab\x7f:?", "99911/3?", "99911/3?:"},
        {"port 3 tab", "99911/3=a\tb", "99911/3=a\tb:?", "99911/3?", "99911/3?:"},
        {"port 3 question mark", "99911/3=wer?", "99911/3=wer?:wer?", "99911/3?", "99911/3?:wer?"},
        {"group msn", "99912=555", "99912=555:555", "99912?", "99912?:555"},
        {"remote msn", "99913=777", "99913=777:777", "99913?", "99913?:777"},
        {"remote msn deleted", "99903", "99903:", "99913?", "99913?:"},
        {"area code", "99919=089", "99919=089:089", "99919?", "99919?:089"},
        {"area code with country", "99919=0049*89", "99919=0049*89:0049*89", "99919?", "99919?:0049*89"},
        {"area code 12", "99919=0049*8912345", "99919=0049*8912345:0049*8912345", "99919?",
         "99919?:0049*8912345"},
        {"area code 13", "99919=0049*89123456", "99919=0049*89123456:?", "99919?", "99919?:030"},
        {"area code letter", "99919=03a", "99919=03a:?", "99919?", "99919?:030"},
        {"area code emptied", "99919=", "99919=:", "99919?", "99919?:"},
        {"target", "995002/4711=0301234", "995002/4711=0301234:0301234", "995002/4711?",
         "995002/4711?:0301234"},
        {"target emptied", "995002/4711=", "995002/4711=:", "995002/4711?", "995002/4711?:"},
        {"target 21 digits", "995002/4711=123456789012345678901", "995002/4711=123456789012345678901:?",
         "995002/4711?", "995002/4711?:01701234567"},
        {"target unknown msn", "995002/4713=0301234", "995002/4713=0301234:?", "995002/4713?",
         "995002/4713?:?"},
        {"exchange on", "995001/4711", "995001/4711:1", "995001/4711?", "995001/4711?:1"},
        {"exchange on written", "995001/4711=1", "995001/4711=1:?", "995001/4711?", "995001/4711?:0"},
        {"exchange off read", "995000/4711?", "995000/4711?:?", "995001/4711?", "995001/4711?:0"},
        {"local on", "995031/4712", "995031/4712:1", "995031/4712?", "995031/4712?:1"},
        {"local target", "995032/4712=22", "995032/4712=22:22", "995032/4712?", "995032/4712?:22"},
        {"suppression on", "99511/4711", "99511/4711:1", "99511/4711?", "99511/4711?:1"},
        {"suppression unknown msn", "99511/1", "99511/1:?", "99511/1?", "99511/1?:?"},
        {"sum written", "992211/1=5", "992211/1=5:?", "992211/1?", "992211/1?:4,44"},
        {"sum reset with a value", "992221/1=0", "992221/1=0:?", "992211/1?", "992211/1?:4,44"},
        {"delete without alternate", "9911/1", "9911/1:?", "9911/1?", "9911/1?:4"},
        {"alternate read", "99901/1?", "99901/1?:?", "99911/1?", "99911/1?:4711"},
        {"alternate written", "99901/1=1", "99901/1=1:?", "99911/1?", "99911/1?:4711"},
        {"all off read", "99509?", "99509?:?", "9911/1?", "9911/1?:4"},
        {"unknown code", "12345?", "<ERROR>", "9911/1?", "9911/1?:4"},
        {"code prefix only", "995001/?", "<ERROR>", "9911/1?", "9911/1?:4"},
        {"code with a tail", "9911/12?", "<ERROR>", "9911/1?", "9911/1?:4"},
        {"read with a tail", "9911/1?x", "<ERROR>", "9911/1?", "9911/1?:4"},
        {"empty operand", "", "<ERROR>", "9911/1?", "9911/1?:4"},
    };
    for (const auto& r : rows)
        QTest::newRow(r.Name) << r.Operand << r.Answer << r.ReadBack << r.ReadAnswer;
}

// Each row gets a fresh demo store, so a write in one row never shows in another. The first
// compare checks the operation's own answer. The second checks that the store changed, or stayed
// the same, as that answer says.
void TestSimParams::operations()
{
    QFETCH(QByteArray, operand);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, readBack);
    QFETCH(QByteArray, readAnswer);
    TSimConfig config = TSimConfig::Demo();
    TParamStore store(config, {}, 0);
    QCOMPARE(QByteArray::fromStdString(Run(store, operand.toStdString())), answer);
    QCOMPARE(QByteArray::fromStdString(Run(store, readBack.toStdString())), readAnswer);
}

// Switching one item of the pair 9955/4 and 9955/6 on turns the other off, but only after the
// settling time given to the constructor. With 1000 ms and a write at 100, the change is due at
// 1100. A read at 1099 still sees 1, and a read at 1100 applies the change. After that,
// SettleDueMs answers -1 because nothing is pending.
void TestSimParams::lcdPairSettlesLater()
{
    TSimConfig config = TSimConfig::Demo();
    TParamStore store(config, {}, 1000);
    QCOMPARE(Run(store, "9955/4?", 0), "9955/4?:1");
    QCOMPARE(Run(store, "9955/6=1", 100), "9955/6=1:1");
    QCOMPARE(store.SettleDueMs(), 1100);
    QCOMPARE(Run(store, "9955/4?", 1099), "9955/4?:1"); // not settled yet
    QCOMPARE(Run(store, "9955/4?", 1100), "9955/4?:0");
    QCOMPARE(store.SettleDueMs(), -1);
    // Settle applies a due change without any read and tells whether it did. 9955/4 written at
    // 2000 is due at 3000, not at 2999.
    QCOMPARE(Run(store, "9955/4=1", 2000), "9955/4=1:1");
    QVERIFY(!store.Settle(2999));
    QVERIFY(store.Settle(3000));
    QCOMPARE(Run(store, "9955/6?", 3000), "9955/6?:0");
    // Switching one off leaves the other alone, and other items are not part of the pair.
    QCOMPARE(Run(store, "9955/4=0", 4000), "9955/4=0:0");
    QCOMPARE(Run(store, "9955/5=1", 4000), "9955/5=1:1");
    QCOMPARE(store.SettleDueMs(), -1);
    QCOMPARE(Run(store, "9955/6?", 9000), "9955/6?:0");
    // A second switch within the settling time replaces the first.
    QCOMPARE(Run(store, "9955/4=1", 10000), "9955/4=1:1");
    QCOMPARE(Run(store, "9955/6=1", 10500), "9955/6=1:1");
    QCOMPARE(Run(store, "9955/6?", 12000), "9955/6?:1");
    QCOMPARE(Run(store, "9955/4?", 12000), "9955/4?:0");
}

// Forwarding settings are kept per own number. The demo's port 1 number 4711 starts with a target.
// Once port 1 is renumbered to 4799, every operand naming 4711 is refused, and 4799 reads as off
// with an empty target.
void TestSimParams::forwardingFollowsTheMsns()
{
    TSimConfig config = TSimConfig::Demo();
    TParamStore store(config, {}, 0);
    QCOMPARE(Run(store, "995002/4711?"), "995002/4711?:01701234567");
    QCOMPARE(Run(store, "995001/4711"), "995001/4711:1");
    // The MSN changes: its forwarding is gone, the new MSN starts clean.
    QCOMPARE(Run(store, "99911/1=4799"), "99911/1=4799:4799");
    QCOMPARE(Run(store, "995001/4711?"), "995001/4711?:?");
    QCOMPARE(Run(store, "995001/4799?"), "995001/4799?:0");
    QCOMPARE(Run(store, "995002/4799?"), "995002/4799?:");
    // Switching off 4711's exchange forwarding after the renumbering is refused, just like the
    // reads.
    QCOMPARE(Run(store, "995000/4711"), "995000/4711:?");
    // The group MSN counts as an own number, and port 3's text number too.
    QCOMPARE(Run(store, "99912=600"), "99912=600:600");
    QCOMPARE(Run(store, "995031/600"), "995031/600:1");
    // 99902 deletes the group number, and from then on forwarding for 600 is refused.
    QCOMPARE(Run(store, "99902"), "99902:");
    QCOMPARE(Run(store, "995031/600?"), "995031/600?:?");
    QCOMPARE(Run(store, "99911/3=TA-1"), "99911/3=TA-1:TA-1");
    QCOMPARE(Run(store, "99511/TA-1"), "99511/TA-1:1");
    // A text number may carry "=" and "?": the device takes the own number that leaves a valid tail.
    QCOMPARE(Run(store, "99911/3=a=b?"), "99911/3=a=b?:a=b?");
    QCOMPARE(Run(store, "995002/a=b?=0301"), "995002/a=b?=0301:0301");
    QCOMPARE(Run(store, "995002/a=b??"), "995002/a=b??:0301");
    QCOMPARE(Run(store, "995001/a=b?"), "995001/a=b?:1");
    QCOMPARE(Run(store, "995001/a=b??"), "995001/a=b??:1");
    // The remote-programming MSN does not.
    QCOMPARE(Run(store, "99913=700"), "99913=700:700");
    // 700 is stored as the remote-programming number, yet forwarding for it is refused.
    QCOMPARE(Run(store, "995001/700"), "995001/700:?");
}

// 99509 switches off the exchange and local forwarding of these own numbers at once, here of 4711
// and 4712, and answers 0.
void TestSimParams::allForwardingOff()
{
    TSimConfig config = TSimConfig::Demo();
    TParamStore store(config, {}, 0);
    QCOMPARE(Run(store, "995001/4711"), "995001/4711:1");
    QCOMPARE(Run(store, "995031/4712"), "995031/4712:1");
    QCOMPARE(Run(store, "99511/4712"), "99511/4712:1");
    QCOMPARE(Run(store, "99509"), "99509:0");
    QCOMPARE(Run(store, "995001/4711?"), "995001/4711?:0");
    QCOMPARE(Run(store, "995031/4712?"), "995031/4712?:0");
    // Targets and number suppression are not forwarding and stay.
    QCOMPARE(Run(store, "995002/4711?"), "995002/4711?:01701234567");
    QCOMPARE(Run(store, "99511/4712?"), "99511/4712?:1");
}

// Each sum is a port's count of units times that port's factor, shown in hundredths with a comma.
// Port 2 has 10001 × 999 = 9990999, which reads as 99909,99. Port 3 has 3 × 5 = 15, which reads as
// 0,15. The fifth count, 7, gives the system sum of 0,84.
void TestSimParams::sumsCountAndReset()
{
    TSimConfig config = TSimConfig::Demo();
    // These are the counts for ports 1 to 4 and for the system, in that order.
    config.Units = {1, 10001, 3, 0, 7};
    config.Values["99211/2"] = "999";
    config.Values["99211/3"] = "5";
    TParamStore store(config, {}, 0);
    QCOMPARE(Run(store, "992211/1?"), "992211/1?:0,12");
    QCOMPARE(Run(store, "992211/2?"), "992211/2?:99909,99");
    QCOMPARE(Run(store, "992211/3?"), "992211/3?:0,15");
    QCOMPARE(Run(store, "992211/4?"), "992211/4?:0,00");
    QCOMPARE(Run(store, "992212?"), "992212?:0,84");
    // 992221/2 resets port 2's sum and 992222 resets the system sum; each answers the new value,
    // 0,00.
    QCOMPARE(Run(store, "992221/2"), "992221/2:0,00");
    QCOMPARE(Run(store, "992211/2?"), "992211/2?:0,00");
    QCOMPARE(Run(store, "992222"), "992222:0,00");
    QCOMPARE(Run(store, "992211/3?"), "992211/3?:0,15"); // the system reset leaves the ports alone
}

// The TParamFaults sets choose how the listed codes misbehave. Refused answers "?" to reads and
// writes alike, while RefusedWrites refuses only changes. ConfirmOther confirms a write with the
// old value and keeps that value. LongValue pads a read answer with '-' after the stored 030.
void TestSimParams::faults()
{
    TSimConfig config = TSimConfig::Demo();
    TParamFaults f;
    f.Refused = {"9911/1", "995001/4711"};
    f.RefusedWrites = {"9972", "99901/1", "995031/4712"};
    f.ConfirmOther = {"9973"};
    f.LongValue = {"99919"};
    TParamStore store(config, f, 0);
    QCOMPARE(Run(store, "9911/1?"), "9911/1?:?");
    QCOMPARE(Run(store, "9911/1=0"), "9911/1=0:?");
    QCOMPARE(Run(store, "995001/4711"), "995001/4711:?");
    // A code in none of the sets, such as 9911/2, behaves as it would without faults.
    QCOMPARE(Run(store, "9911/2?"), "9911/2?:4");
    // Writes refused, reads answered: also a delete by the alternate code and a switch.
    QCOMPARE(Run(store, "9972=3"), "9972=3:?");
    QCOMPARE(Run(store, "9972?"), "9972?:0");
    QCOMPARE(Run(store, "99901/1"), "99901/1:?");
    QCOMPARE(Run(store, "995031/4712"), "995031/4712:?");
    QCOMPARE(Run(store, "995031/4712?"), "995031/4712?:0");
    // A write confirmed with another text: the value held before, which stays.
    QCOMPARE(Run(store, "9973=2"), "9973=2:1");
    QCOMPARE(Run(store, "9973?"), "9973?:1");
    QCOMPARE(Run(store, "99919?"), "99919?:030" + std::string(57, '-')); // a value of 60 characters
    // None of the calls above changed the configuration the store was built from.
    QCOMPARE(config, TSimConfig::Demo());
}

QTEST_APPLESS_MAIN(TestSimParams)
#include "tst_sim_params.moc"
