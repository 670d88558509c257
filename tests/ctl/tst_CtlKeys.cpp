// The readable names and the checks made before anything is sent.
#include <QTest>

#include "ctl/CtlKeys.h"
#include "ctl/KeyAccess.h"
#include "ctl/ValueRules.h"
#include "link/DeviceSettings.h"

using namespace vexa;

class TstCtlKeys : public QObject
{
    Q_OBJECT

private slots:
    // Each text is resolved and, when it names a key, both its readable name and its device code
    // are compared, so a name and a code of the same key must give the same pair.
    void namesAndCodesName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name"); // empty: not a key
        QTest::addColumn<QString>("code");
        QTest::newRow("name") << "port2.msn"
                              << "port2.msn"
                              << "99911/2";
        // A device code resolves to the same key as its readable name.
        QTest::newRow("code") << "9911/2"
                              << "port2.permission"
                              << "9911/2";
        QTest::newRow("data port") << "port4.permission"
                                   << "port4.permission"
                                   << "9911/4";
        QTest::newRow("lcd") << "lcd.call_list"
                             << "lcd.call_list"
                             << "9955/2";
        // For forwarding keys the own number sits in the middle of the name and after the slash of
        // the code.
        QTest::newRow("forwarding name") << "forward.5551234.external"
                                         << "forward.5551234.external"
                                         << "995001/5551234";
        QTest::newRow("forwarding code") << "995032/4711"
                                         << "forward.4711.local_target"
                                         << "995032/4711";
        QTest::newRow("suppression") << "99511/4711"
                                     << "forward.4711.suppress"
                                     << "99511/4711";
        // Everything between forward. and the last part is the own number, dots included, so 1.2
        // goes into the code unchanged.
        QTest::newRow("own number with a dot") << "forward.1.2.local"
                                               << "forward.1.2.local"
                                               << "995031/1.2";
        QTest::newRow("code word") << "9971"
                                   << "remote.code_word"
                                   << "9971";
        // Only four ports exist, so port5 names no key.
        QTest::newRow("unknown") << "port5.msn"
                                 << ""
                                 << "";
        // A forwarding key needs a non-empty own number, in its name and in its code alike.
        QTest::newRow("forwarding without number") << "forward..external"
                                                   << ""
                                                   << "";
        QTest::newRow("forwarding code without number") << "995001/"
                                                        << ""
                                                        << "";
        // Codes the table does not hold are no keys, even when they look like device codes.
        QTest::newRow("alternate code") << "99901/1"
                                        << ""
                                        << "";
        // The port index must match exactly; 9911/22 is not read as port 2 with an extra digit.
        QTest::newRow("code with extra") << "9911/22"
                                         << ""
                                         << "";
        // 99509 has no key of its own.
        QTest::newRow("all forwarding off") << "99509"
                                            << ""
                                            << "";
    }
    void namesAndCodesName()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, code);
        // ResolveKey takes either form; an empty result means neither a name nor a code matched.
        const std::optional<TKey> key = ResolveKey(text);
        QCOMPARE(key.has_value(), !name.isEmpty());
        if (key) {
            QCOMPARE(key->Name(), name);
            QCOMPARE(key->Code(), code);
        }
    }

    // Every key is found again by its name and by its code, and stands for a parameter the link knows.
    void everyKeyResolvesBothWays()
    {
        // All plain keys plus the forwarding keys of one own number, 4711.
        std::vector<TKey> keys = PlainKeys();
        for (const TKey& key : ForwardingKeys("4711"))
            keys.push_back(key);
        QSet<QString> names;
        for (const TKey& key : keys) {
            // The entry a key points to must be the one the link's table gives for its tag, so
            // each key stands for a parameter the link knows.
            QCOMPARE(SettingOfTag(key.Entry->Tag), key.Entry);
            QVERIFY(!key.Entry->Code.empty());
            QCOMPARE(ResolveKey(key.Name()), key);
            QCOMPARE(ResolveKey(key.Code()), key);
            names.insert(key.Name());
        }
        // Equal counts mean that no two keys share a name.
        QCOMPARE(names.size(), qsizetype(keys.size()));
        // Own numbers come before everything else, so a restore sets them first.
        QCOMPARE(PlainKeys().front().Entry->Kind, TSettingKind::OwnNumber);
    }

    // The names written out with the device codes they stand for, not taken from the program's table:
    // get and set share the mapping, so a swapped name would reach the device unnoticed.
    void everyNameSendsItsCode()
    {
        // Port 4 has no dial tone or call waiting entries; the list holds 42 plain names and 5
        // forwarding names for the own number 4711.
        static const QList<std::pair<const char*, const char*>> documented = {
            {"port1.permission", "9911/1"},
            {"port2.permission", "9911/2"},
            {"port3.permission", "9911/3"},
            {"port4.permission", "9911/4"},
            {"system.permission", "9912"},
            {"port1.charge_factor", "99211/1"},
            {"port2.charge_factor", "99211/2"},
            {"port3.charge_factor", "99211/3"},
            {"port4.charge_factor", "99211/4"},
            {"system.charge_factor", "99212"},
            {"port1.charges", "992211/1"},
            {"port2.charges", "992211/2"},
            {"port3.charges", "992211/3"},
            {"port4.charges", "992211/4"},
            {"system.charges", "992212"},
            {"port1.group_call", "9952/1"},
            {"port2.group_call", "9952/2"},
            {"port3.group_call", "9952/3"},
            {"port4.group_call", "9952/4"},
            {"port1.dial_tone", "9953/1"},
            {"port2.dial_tone", "9953/2"},
            {"port3.dial_tone", "9953/3"},
            {"port1.call_waiting", "9954/1"},
            {"port2.call_waiting", "9954/2"},
            {"port3.call_waiting", "9954/3"},
            {"lcd.forwarding", "9955/0"},
            {"lcd.all_msns", "9955/1"},
            {"lcd.call_list", "9955/2"},
            {"lcd.charge_sum", "9955/3"},
            {"lcd.b_channels", "9955/4"},
            {"lcd.call_display", "9955/5"},
            {"lcd.b_channels_charges", "9955/6"},
            {"remote.code_word", "9971"},
            {"lcd.language", "9972"},
            {"isdn.variant", "9973"},
            {"port1.msn", "99911/1"},
            {"port2.msn", "99911/2"},
            {"port3.msn", "99911/3"},
            {"port4.msn", "99911/4"},
            {"group.msn", "99912"},
            {"remote.msn", "99913"},
            {"system.area_code", "99919"},
            {"forward.4711.external", "995001/4711"},
            {"forward.4711.external_target", "995002/4711"},
            {"forward.4711.local", "995031/4711"},
            {"forward.4711.local_target", "995032/4711"},
            {"forward.4711.suppress", "99511/4711"},
        };
        // Each listed name must resolve and give exactly the listed code.
        for (const auto& [name, code] : documented) {
            const std::optional<TKey> key = ResolveKey(QString::fromLatin1(name));
            QVERIFY2(key, name);
            QCOMPARE(key->Code(), QString::fromLatin1(code));
        }
        // Nothing named beyond the list.
        QCOMPARE(PlainKeys().size() + ForwardingKeys("4711").size(), std::size_t(documented.size()));
    }

    // Each row gives a key, a value and whether CheckWrite lets the value be sent.
    void valuesCheckedBeforeSending_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("flag 1") << "port1.dial_tone"
                                << "1" << true;
        // Flags take 0 or 1 only.
        QTest::newRow("flag 2") << "port1.dial_tone"
                                << "2" << false;
        QTest::newRow("switch yes") << "forward.4711.external"
                                    << "yes" << false; // would switch off
        QTest::newRow("switch empty") << "forward.4711.external"
                                      << "" << false;
        // The charge sum is refused even when the value is 0.
        QTest::newRow("sum") << "system.charges"
                             << "0" << false;
        // An empty own number is accepted.
        QTest::newRow("delete own number") << "port1.msn"
                                           << "" << true;
        QTest::newRow("code word") << "remote.code_word"
                                   << "1234" << true;
        // A double quote, a control character and a character outside code page 850 are each
        // refused.
        QTest::newRow("quote") << "port3.msn"
                               << "a\"b" << false;
        QTest::newRow("control character") << "port3.msn"
                                           << "a\rb" << false;
        QTest::newRow("not code page 850") << "port3.msn" << QString::fromUtf8("a\u20acb") << false;
        // Port 3's own number takes letters of code page 850, while port 1's takes digits only
        // (see the row letters in port 1).
        QTest::newRow("letters in port 3") << "port3.msn" << QString::fromUtf8("B\u00fcro") << true;
        // The same 20-digit target fits with own number 4711 and is refused with the 12-digit
        // 471147114711, so the length limit depends on the own number too.
        QTest::newRow("longest that fits") << "forward.4711.external_target" << QString(20, u'1') << true;
        QTest::newRow("line too long")
            << "forward.471147114711.external_target" << QString(20, u'1') << false;
        // The port permission list ends at item 4 and the system list at item 3.
        QTest::newRow("last port item") << "port4.permission"
                                        << "4" << true;
        QTest::newRow("past the port list") << "port1.permission"
                                            << "5" << false;
        QTest::newRow("past the system list") << "system.permission"
                                              << "4" << false;
        QTest::newRow("item as a word") << "port1.permission"
                                        << "international" << false; // ItemNumber first
        // A charge factor of four digits is too long, and an empty one is refused too.
        QTest::newRow("factor of 4 digits") << "port1.charge_factor"
                                            << "1234" << false;
        QTest::newRow("no factor") << "system.charge_factor"
                                   << "" << false;
        // 1234 passes while 123 is refused, so three digits are too few for the code word.
        QTest::newRow("short code word") << "remote.code_word"
                                         << "123" << false;
        QTest::newRow("letters in port 1") << "port1.msn"
                                           << "12a" << false;
        // Thirteen digits are too many for an own number, and 21 are too many for a target.
        QTest::newRow("own number of 13 digits") << "port2.msn" << QString(13, u'1') << false;
        QTest::newRow("target of 21 digits") << "forward.4.local_target" << QString(21, u'1') << false;
        // The area code accepts a star among its digits.
        QTest::newRow("area code with star") << "system.area_code"
                                             << "49*30" << true;
    }

    // The words the window shows for list items stand for their numbers, per list.
    void listWordsAreItemNumbers()
    {
        // ItemNumber maps a shown word to its number in that key's list: international is item 4
        // of the port permissions.
        QCOMPARE(ItemNumber(*ResolveKey("port1.permission"), "international"), QString("4"));
        // Vollamt is item 1 of the system list, and dänisch is item 5 of the language list.
        QCOMPARE(ItemNumber(*ResolveKey("system.permission"), "Vollamt"), QString("1"));
        QCOMPARE(ItemNumber(*ResolveKey("lcd.language"), QString::fromUtf8("dänisch")), QString("5"));
        // For a key without a list the text comes back unchanged.
        QCOMPARE(ItemNumber(*ResolveKey("port1.msn"), "national"), QString("national"));
        // For a refused value RuleRefusal gives a text that names the allowed items with their
        // numbers; the ISDN variant lists items 0 to 2, so 3 lies past the end.
        QVERIFY(RuleRefusal(*ResolveKey("isdn.variant"), "3")->contains("0 ETSI, 1 Belgien, 2 Italien"));
    }
    void valuesCheckedBeforeSending()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        const std::optional<TKey> resolved = ResolveKey(key);
        QVERIFY(resolved);
        // CheckWrite returns a refusal text, or nothing when the value may be sent.
        QCOMPARE(!CheckWrite(*resolved, value).has_value(), accepted);
    }

    void codeWordMaskedUnlessAsked()
    {
        const TKey codeWord = *ResolveKey("remote.code_word");
        // The code word is shown as stars, here four for four digits, unless the last argument
        // asks for it in the clear; an own number is shown as it is.
        QCOMPARE(Shown(codeWord, "1234", false), QString("****"));
        QCOMPARE(Shown(codeWord, "1234", true), QString("1234"));
        QCOMPARE(Shown(*ResolveKey("port1.msn"), "1234", false), QString("1234"));
    }
};

// These checks need no application object.
QTEST_APPLESS_MAIN(TstCtlKeys)
#include "tst_CtlKeys.moc"
