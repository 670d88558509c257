// The window description: which control is bound to which device value with which handlers, the
// limits of its fields, the items of its lists, and the parts that start hidden or disabled.
#include "editor/TControlNames.h"
#include "editor/TElidedLabel.h"
#include "editor/TRahmen.h"
#include "widgets/TLed.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <set>

using namespace vexa;

namespace {
// One expected binding: the control's object name, the exact Qt class it must be, the number it
// carries in its "tag" property and the letters of its "handlers" property.
struct TBound
{
    // Object name looked up with findChild; a control that is missing or renamed makes its data
    // row fail.
    QString Name;
    // Compared with the control's metaObject class name, so a subclass with another class name
    // does not match.
    const char* Kind;
    int Tag; // 0: the control carries no tag
    // Compared as a whole string, so both the letters and their order count, e.g. "PC" is not
    // "CP".
    QString Handlers;
};

// Short names for the class names the controls must report exactly.
constexpr const char* Edit = "QLineEdit";
constexpr const char* List = "QComboBox";
constexpr const char* Box = "QCheckBox";
constexpr const char* Label = "QLabel";
constexpr const char* Button = "QPushButton";

// Builds every expected binding: the fixed controls of the system, setup, display and firmware
// pages first, then generated ones for the four ports, the seven display boxes and the five
// forwarding rows. The same list drives boundControls and the stray check in
// noOtherControlIsBound, so a control added here is expected to exist and to be the only one with
// a tag or handlers.
std::vector<TBound> BoundControls()
{
    std::vector<TBound> bound = {
        {"Label_Modell", Label, 2002, "I"},        {"Combo_BaudRate", List, 2007, ""},
        {"Edit_FernprogMSN", Edit, 1041, "P"},     {"Edit_Codewort", Edit, 1033, "PC"},
        {"Edit_Sammel_isMSN", Edit, 1040, "P"},    {"Edit_Vorwahl", Edit, 1042, "P"},
        {"Combo_AnlageBerecht", List, 1004, "L"},  {"Combo_Kennung", List, 1035, "L"},
        {"Edit_AnlageFaktor", Edit, 1009, "P"},    {"Edit_AnlageEinheit", Edit, 0, "U"},
        {"Button_AnlageSumme", Button, 1014, "S"}, {"Button_AnlageNull", Button, 1014, "N"},
        {"Combo_Sprache", List, 1034, "L"},        {"Button_RulAus", Button, 1054, ""},
        {"Label_Version", Label, 2000, "I"},       {"Button_FirmUpload", Button, 2009, ""},
        {"Button_Reset", Button, 2006, ""},
    };
    // Tags of one port's controls; Waiting and Tone set to 0 mean the port has no call-waiting or
    // dial-tone box.
    struct TPort
    {
        int Msn, List, Group, Waiting, Tone, Factor, Sum;
    };
    // Row n-1 holds port n; the fourth row has zeros for Waiting and Tone.
    const TPort ports[] = {
        {1036, 1000, 1015, 1023, 1019, 1005, 1010},
        {1037, 1001, 1016, 1024, 1020, 1006, 1011},
        {1038, 1002, 1017, 1025, 1021, 1007, 1012},
        {1039, 1003, 1018, 0, 0, 1008, 1013},
    };
    for (int n = 1; n <= 4; ++n) {
        // Port numbers start at 1 but the table at 0.
        const TPort& port = ports[n - 1];
        const QString p = QStringLiteral("Port%1").arg(n);
        bound.push_back({"Edit_" + p + "_isMSN", Edit, port.Msn, "P"});
        bound.push_back({"Combo_" + p + "Berecht", List, port.List, "L"});
        bound.push_back({"CheckBox_" + p + "Sammel", Box, port.Group, "K"});
        // Only ports with a call-waiting tag get both boxes, so the fourth port gets neither,
        // matching the check in hiddenAndDisabledParts.
        if (port.Waiting != 0) {
            bound.push_back({"CheckBox_" + p + "Anklopfen", Box, port.Waiting, "K"});
            bound.push_back({"CheckBox_" + p + "Ton", Box, port.Tone, "K"});
        }
        bound.push_back({"Edit_" + p + "Faktor", Edit, port.Factor, "P"});
        // The currency field carries no tag, only the "U" handler, so boundControls also expects
        // its tag property to be absent.
        bound.push_back({"Edit_" + p + "Einheit", Edit, 0, "U"});
        // The zero and sum buttons of one port share the same tag and differ only by handler, N
        // versus S.
        bound.push_back({"Button_" + p + "Null", Button, port.Sum, "N"});
        bound.push_back({"Button_" + p + "Summe", Button, port.Sum, "S"});
    }
    // Display boxes 0 to 6 get consecutive tags, e.g. CheckBox_LCD6 gets 1026 + 6 = 1032.
    for (int i = 0; i <= 6; ++i)
        bound.push_back({QStringLiteral("CheckBox_LCD%1").arg(i), Box, 1026 + i, "K"});
    // All five forwarding rows use the same tags per column and differ only by the row digit in
    // the name and the extra R handler.
    for (int row = 1; row <= 5; ++row) {
        const QString r = QString::number(row);
        // The row's MSN label has no tag, only the R handler.
        bound.push_back({"Label_MSN_isRul" + r, Label, 0, "R"});
        bound.push_back({"Edit_Amt_isRul" + r, Edit, 1051, "PR"});
        bound.push_back({"CheckBox_Amt_isRul" + r, Box, 1050, "KR"});
        bound.push_back({"Edit_lokal_isRul" + r, Edit, 1053, "PR"});
        bound.push_back({"CheckBox_lokal_isRul" + r, Box, 1052, "KR"});
        bound.push_back({"CheckBox_RNU_isRul" + r, Box, 1055, "KR"});
    }
    return bound;
}

// Returns null when no child of that type and name exists; several tests use that to prove a
// control is absent.
template <typename T> T* Find(const TRahmen& rahmen, const QString& name)
{
    return rahmen.findChild<T*>(name);
}

// The texts of all items of a combo box in list order.
QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Every widget of the window in focus (tab) order.
QStringList FocusChain(TRahmen& rahmen)
{
    // Starts after the window and follows nextInFocusChain until it comes back round to the
    // window, so every widget in the chain is listed once, hidden and disabled ones too.
    QStringList chain;
    for (QWidget* w = rahmen.nextInFocusChain(); w != &rahmen; w = w->nextInFocusChain())
        chain << w->objectName();
    return chain;
}
} // namespace

class TestRahmenForm : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills the table that QtTest runs the slot after it with, once per row.
    void boundControls_data();
    void boundControls();
    void noOtherControlIsBound();
    void formFitsTheWindow();
    void fieldLimits_data();
    void fieldLimits();
    void textFieldsRefuseWhatTheLineCannotCarry_data();
    void textFieldsRefuseWhatTheLineCannotCarry();
    void refusedKeySaysWhy_data();
    void refusedKeySaysWhy();
    void listItems_data();
    void listItems();
    void listsOpenWithFiveItems_data();
    void listsOpenWithFiveItems();
    void windowNotebookAndLamp();
    void fontFollowsScreenWidth_data();
    void fontFollowsScreenWidth();
    void hiddenAndDisabledParts();
    void longDeviceNameShortenedInTheMiddle_data();
    void longDeviceNameShortenedInTheMiddle();
    void timers();
    void forwardingRowsFollowTheirNumbers();
    void tabOrder_data();
    void tabOrder();
    void framesInFormOrder_data();
    void framesInFormOrder();
    void enterPressesNoVisibleButton_data();
    void enterPressesNoVisibleButton();
    void screenReaderNamesEveryControl();
    void screenReaderNamesRowsSumsAndLamp();
};

// One data row per expected binding, named after the control so a failure names it.
void TestRahmenForm::boundControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("handlers");
    for (const TBound& b : BoundControls())
        QTest::newRow(qPrintable(b.Name)) << b.Name << QString::fromLatin1(b.Kind) << b.Tag << b.Handlers;
}

void TestRahmenForm::boundControls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, tag);
    QFETCH(QString, handlers);
    TRahmen rahmen;
    // Looked up as a plain QWidget so the class check below can report a wrong kind instead of a
    // null pointer.
    QWidget* control = Find<QWidget>(rahmen, name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->property("tag").toInt(), tag);
    // A tag of 0 in the table means the property must not be set at all, not set to 0.
    QCOMPARE(control->property("tag").isValid(), tag != 0);
    // An absent handlers property converts to an empty string, which matches the empty handlers in
    // the table.
    QCOMPARE(control->property("handlers").toString(), handlers);
}

// Every handler the form names exists and every tag is one the link knows; a form that names a handler
// the window lacks, an unknown set or event, or a tag outside the tables is refused at start.
void TestRahmenForm::formFitsTheWindow()
{
    // The unchanged window must report no fault at all.
    TRahmen rahmen;
    QCOMPARE(rahmen.FormFaults(), QStringList());

    // Spoils three controls at once: Edit_Vorwahl gets an unknown handler name, an unknown event
    // and a tag outside the tables, and Combo_Kennung gets an unknown handler set.
    auto* field = Find<QLineEdit>(rahmen, QStringLiteral("Edit_Vorwahl"));
    field->setProperty("events", QStringLiteral("OnExit=Edit_OnLeave;OnWiggle=Edit_OnExit"));
    field->setProperty("tag", 1056);
    Find<QComboBox>(rahmen, QStringLiteral("Combo_Kennung"))->setProperty("handlers", QStringLiteral("Q"));
    const QStringList faults = rahmen.FormFaults();
    // The last expected fault comes from moving Edit_Vorwahl off its old tag: the device value
    // system.area_code is then bound to no control.
    for (const char* fault :
         {"Edit_Vorwahl: Edit_OnLeave", "Edit_Vorwahl: event OnWiggle", "Edit_Vorwahl: tag 1056",
          "Combo_Kennung: set Q", "system.area_code: no control"})
        QVERIFY2(faults.contains(QLatin1String(fault)), qPrintable(faults.join(u'|')));
    // Exactly these five faults, so one spoiled property must not add a second report.
    QCOMPARE(faults.size(), 5);
}

void TestRahmenForm::noOtherControlIsBound()
{
    TRahmen rahmen;
    // Names of every control that is meant to carry a binding.
    std::set<QString> expected;
    for (const TBound& b : BoundControls())
        expected.insert(b.Name);
    QStringList stray;
    for (QObject* object : rahmen.findChildren<QObject*>()) {
        // Any property, even a tag of 0 or an empty handlers string, counts as a binding once it
        // is set.
        const bool carries = object->property("tag").isValid() || object->property("handlers").isValid();
        if (carries && !expected.count(object->objectName()))
            stray << object->objectName();
        // No object may carry tag 1022, whether it is in the expected list or not.
        if (object->property("tag").toInt() == 1022)
            stray << object->objectName() + QStringLiteral(" (1022 has no control)");
    }
    QCOMPARE(stray, QStringList());
    // The window's own tag is the start request's.
    QCOMPARE(rahmen.property("tag").toInt(), 2008);
    QVERIFY(!rahmen.property("handlers").isValid());
}

void TestRahmenForm::fieldLimits_data()
{
    // One row per text field: its length limit, whether letters are refused, and whether text sits
    // at the right.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("digitsOnly"); // letters refused
    QTest::addColumn<bool>("rightAligned");
    QTest::newRow("remote number") << "Edit_FernprogMSN" << 12 << true << false;
    QTest::newRow("code word") << "Edit_Codewort" << 4 << true << false;
    QTest::newRow("group MSN") << "Edit_Sammel_isMSN" << 12 << true << false;
    QTest::newRow("area code") << "Edit_Vorwahl" << 12 << true << false;
    QTest::newRow("system factor") << "Edit_AnlageFaktor" << 3 << true << true;
    QTest::newRow("system currency") << "Edit_AnlageEinheit" << 40 << false << false;
    for (int n = 1; n <= 4; ++n) {
        const QString p = QStringLiteral("Port%1").arg(n);
        // Port 3's own number takes letters.
        QTest::addRow("port %d MSN", n) << "Edit_" + p + "_isMSN" << 12 << (n != 3) << false;
        QTest::addRow("port %d factor", n) << "Edit_" + p + "Faktor" << 3 << true << true;
        QTest::addRow("port %d currency", n) << "Edit_" + p + "Einheit" << 40 << false << false;
    }
    for (int row = 1; row <= 5; ++row) {
        // Forwarding targets take up to 20 digits.
        QTest::addRow("row %d exchange target", row)
            << QStringLiteral("Edit_Amt_isRul%1").arg(row) << 20 << true << false;
        QTest::addRow("row %d local target", row)
            << QStringLiteral("Edit_lokal_isRul%1").arg(row) << 20 << true << false;
    }
}

// Checks the limits both as properties and by real typing.
void TestRahmenForm::fieldLimits()
{
    QFETCH(QString, name);
    QFETCH(int, maxLength);
    QFETCH(bool, digitsOnly);
    QFETCH(bool, rightAligned);
    TRahmen rahmen;
    auto* field = Find<QLineEdit>(rahmen, name);
    QVERIFY(field);
    QCOMPARE(field->maxLength(), maxLength);
    QCOMPARE(bool(field->alignment() & Qt::AlignRight), rightAligned);

    // Typing goes through the validator: a letter is refused exactly in the digits-only fields.
    Find<QTabWidget>(rahmen, QStringLiteral("Notebook_Vexa"))->setEnabled(true);
    field->setEnabled(true);
    QTest::keyClicks(field, QStringLiteral("12a3"));
    // Example: a factor field is digits only with length 3, so "12a3" loses the "a" and leaves
    // "123"; the currency field keeps all four characters "12a3".
    QCOMPARE(field->text(), QString(digitsOnly ? "123" : "12a3").left(maxLength));
}

void TestRahmenForm::textFieldsRefuseWhatTheLineCannotCarry_data()
{
    // One row per field and text, with whether the field's validator must accept the whole text.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The area code takes what the device takes there: digits and "*".
    QTest::newRow("Edit_Vorwahl: digits and star") << "Edit_Vorwahl"
                                                   << "49*30" << true;
    // The area code refuses "#" and letters, so the row is refused as a whole.
    QTest::newRow("Edit_Vorwahl: letters") << "Edit_Vorwahl"
                                           << "49*30#Ab" << false;
    QTest::newRow("Edit_Vorwahl: umlaut") << "Edit_Vorwahl" << QStringLiteral("Büro") << false;
    QTest::newRow("Edit_Port3_isMSN: letters and signs") << "Edit_Port3_isMSN"
                                                         << "49*30#Ab" << true;
    // The third port's number takes letters and the umlaut, but only characters its validator
    // allows.
    QTest::newRow("Edit_Port3_isMSN: umlaut of code page 850")
        << "Edit_Port3_isMSN" << QStringLiteral("Büro") << true;
    // The protocol's own characters would make a read or a write of the number, here and in every
    // forwarding request that carries it.
    for (const char* meta : {"?", "=", ":"})
        QTest::addRow("Edit_Port3_isMSN: %s", meta)
            << "Edit_Port3_isMSN" << QStringLiteral("555%1").arg(QLatin1String(meta)) << false;
    // The same list of line-breaking and control characters is refused in both a letter field and
    // a digit field.
    for (const char* name : {"Edit_Port3_isMSN", "Edit_Vorwahl"}) {
        const QString field = QString::fromLatin1(name);
        QTest::addRow("%s: double quote", name) << field << "12\"AT&F" << false;
        QTest::addRow("%s: line feed", name) << field << "12\nAT" << false;
        QTest::addRow("%s: carriage return", name) << field << "12\rAT" << false;
        // A one-character string holding only NUL.
        QTest::addRow("%s: NUL", name) << field << QString(QChar::Null) << false;
        // Pasted control characters would edit the command line inside the device.
        QTest::addRow("%s: backspace", name) << field << "12\b\b" << false;
        QTest::addRow("%s: tab", name) << field << "12\t3" << false;
        // The escape literal is split so that the following "12" is not read as more hex digits of
        // the same escape sequence.
        QTest::addRow("%s: escape", name) << field
                                          << "\x1B"
                                             "12"
                                          << false;
        QTest::addRow("%s: control C", name) << field << "12\x03" << false;
        QTest::addRow("%s: DEL", name) << field << "12\x7F" << false;
        // The euro sign is refused even in the field that takes letters.
        QTest::addRow("%s: euro sign", name) << field << QStringLiteral("12€") << false;
    }
}

void TestRahmenForm::textFieldsRefuseWhatTheLineCannotCarry()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    TRahmen rahmen;
    // Tests the validator directly, so pasted text is judged the same way as typed text.
    const QValidator* validator = Find<QLineEdit>(rahmen, name)->validator();
    QVERIFY(validator);
    // validate needs a cursor position; it is not checked.
    int pos = 0;
    // Only Acceptable counts as accepted; Intermediate or Invalid means the field refuses the
    // text.
    QCOMPARE(validator->validate(text, pos) == QValidator::Acceptable, accepted);
}

void TestRahmenForm::refusedKeySaysWhy_data()
{
    // In each row the last character of typed is the refused one and all before it must be taken
    // silently.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("note");
    // The note names the page and the field as shown to the user, then the refused character and
    // the reason.
    QTest::newRow("euro sign")
        << "Edit_Port3_isMSN" << QStringLiteral("5€")
        << QStringLiteral("Port3: Rufnummer: „€“ nicht möglich: das Gerät kennt dieses Zeichen nicht");
    QTest::newRow("question mark") << "Edit_Port3_isMSN"
                                   << "5?"
                                   << QStringLiteral(
                                          "Port3: Rufnummer: „?“ nicht möglich: das Zeichen gehört zur "
                                          "Befehlszeile des Geräts");
    QTest::newRow("letter in the area code")
        << "Edit_Vorwahl"
        << "49a" << QStringLiteral("Anlage: Vorwahl: „a“ nicht möglich, nur 0123456789*");
    QTest::newRow("letter in a factor") << "Edit_Port1Faktor"
                                        << "1x" << QStringLiteral("Port1: Faktor: nur Ziffern, höchstens 3");
    // A fourth digit in a three-digit factor gets the same note as a letter.
    QTest::newRow("fourth digit of a factor")
        << "Edit_Port1Faktor"
        << "1234" << QStringLiteral("Port1: Faktor: nur Ziffern, höchstens 3");
}

// A key a field refuses says why in the status line, naming the field as the user sees it.
void TestRahmenForm::refusedKeySaysWhy()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, note);
    TRahmen rahmen;
    // Enabled so key presses reach the field.
    Find<QTabWidget>(rahmen, QStringLiteral("Notebook_Vexa"))->setEnabled(true);
    auto* field = Find<QLineEdit>(rahmen, name);
    field->setEnabled(true);
    auto* status = Find<QLabel>(rahmen, QStringLiteral("Label_StatusNote"));
    // Each character as a key of its own, "€" too, which QTest's key names do not know.
    auto type = [field](const QString& text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    // Example: for "1234" the field first takes "123" and the status line must stay empty.
    type(typed.left(typed.size() - 1));
    QCOMPARE(status->text(), QString());
    // The refused last key: the field keeps its text and the status line shows the row's note.
    type(typed.right(1));
    QCOMPARE(field->text(), typed.left(typed.size() - 1));
    QCOMPARE(status->text(), note);
}

void TestRahmenForm::listItems_data()
{
    // One row per combo box with its exact items at construction.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    // Rights list of each port; the system's own list lacks the second item.
    const QStringList portRights{"-", "halbamt", "vollamt", "national", "international"};
    QTest::newRow("refresh") << "Combo_Refresh"
                             << QStringList{"manuell", "10 Sek.", "20 Sek.", "1 Min.", "2 Min.", "5 Min."};
    QTest::newRow("dialog language") << "Combo_DlgSprache" << QStringList{"deutsch", "englisch"};
    // The baud rate list is empty until rates are added at run time.
    QTest::newRow("rates, filled at run time") << "Combo_BaudRate" << QStringList{};
    // The system's list has no "halbamt": "vollamt" is item 1 there and item 2 on a port.
    QTest::newRow("system rights") << "Combo_AnlageBerecht"
                                   << QStringList{"-", "vollamt", "national", "international"};
    QTest::newRow("ISDN variant") << "Combo_Kennung" << QStringList{"ETSI", "Belgien", "Italien"};
    for (int n = 1; n <= 4; ++n)
        QTest::addRow("port %d rights", n) << QStringLiteral("Combo_Port%1Berecht").arg(n) << portRights;
    QTest::newRow("display language")
        << "Combo_Sprache" << QStringList{"deutsch",  "englisch", "französisch", "italienisch",
                                          "flämisch", "dänisch",  "norwegisch"};
}

void TestRahmenForm::listItems()
{
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    TRahmen rahmen;
    auto* list = Find<QComboBox>(rahmen, name);
    QVERIFY(list);
    QCOMPARE(Items(list), items);
    // No list can be edited, and each is set to show five items when opened.
    QVERIFY(!list->isEditable());
    QCOMPARE(list->maxVisibleItems(), 5);
}

void TestRahmenForm::listsOpenWithFiveItems_data()
{
    // rates is the number of baud rates to add before opening; rows is how many rows the opened
    // list must show.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rates");
    QTest::addColumn<int>("rows");
    // Seven items open as five rows with a scroll bar, three items as three rows.
    QTest::newRow("display language, 7 items") << "Combo_Sprache" << 0 << 5;
    QTest::newRow("refresh, 6 items") << "Combo_Refresh" << 0 << 5;
    QTest::newRow("rates, all 11") << "Combo_BaudRate" << 11 << 5;
    QTest::newRow("ISDN variant, 3 items") << "Combo_Kennung" << 0 << 3;
}

void TestRahmenForm::listsOpenWithFiveItems()
{
    QFETCH(QString, name);
    QFETCH(int, rates);
    QFETCH(int, rows);
    TRahmen rahmen;
    auto* list = Find<QComboBox>(rahmen, name);
    for (int i = 0; i < rates; ++i)
        list->addItem(QString::number(300 << i));
    auto* notebook = Find<QTabWidget>(rahmen, QStringLiteral("Notebook_Vexa"));
    notebook->setEnabled(true);
    // Makes the page that holds the list current, so the list is visible and its popup can open.
    for (int i = 0; i < notebook->count(); ++i) {
        if (notebook->widget(i)->isAncestorOf(list))
            notebook->setCurrentIndex(i);
    }
    rahmen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rahmen));

    // What counts is the opened list, not the property: a menu-like popup shows every item.
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->window()->isVisible());
    // Visible rows are the viewport height divided by one row's height, e.g. five rows for the
    // seven display languages.
    QCOMPARE(view->viewport()->height() / view->sizeHintForRow(0), rows);
    // A scroll bar shows exactly when items exceed the rows, e.g. 7 items with 5 rows need one, 3
    // items with 3 rows do not.
    QCOMPARE(view->verticalScrollBar()->isVisible(), list->count() > rows);
    list->hidePopup();
}

void TestRahmenForm::windowNotebookAndLamp()
{
    TRahmen rahmen;
    QCOMPARE(rahmen.windowTitle(), QStringLiteral("Brenvik Quorvan Konfiguration 1.0"));
    // Minimum and maximum size are equal, so the window has a fixed size of 500 by 384.
    QCOMPARE(rahmen.minimumSize(), QSize(500, 384));
    QCOMPARE(rahmen.maximumSize(), QSize(500, 384));
    QVERIFY(!(rahmen.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(rahmen.windowFlags() & Qt::WindowMinimizeButtonHint);

    auto* notebook = Find<QTabWidget>(rahmen, QStringLiteral("Notebook_Vexa"));
    QVERIFY(notebook);
    // The notebook starts disabled; the other tests enable it before typing into any page.
    QVERIFY(!notebook->isEnabled());
    QStringList tabs;
    for (int i = 0; i < notebook->count(); ++i)
        tabs << notebook->tabText(i);
    QCOMPARE(tabs,
             (QStringList{"Setup", "Anlage", "Port1", "Port2", "Port3", "PC", "LCD", "RUL", "Firmware"}));
    // The first page, Setup, is current at start.
    QCOMPARE(notebook->currentIndex(), 0);

    // The lamp belongs to the window, not to a page, so it shows on every page, above the notebook.
    auto* lamp = Find<TLed>(rahmen, QStringLiteral("Led_Vexa"));
    QVERIFY(lamp);
    QCOMPARE(lamp->parentWidget(), &rahmen);
    // The lamp sits at x 432 and y 384 - 324 - 15 = 45, 15 pixels square.
    QCOMPARE(lamp->geometry(), QRect(432, 384 - 324 - 15, 15, 15));
    QCOMPARE(lamp->LedColor(), TLed::lcGreen);
    // The lamp starts green and off.
    QCOMPARE(lamp->LedCondition(), false);
    // The lamp is created after the notebook; in Qt a later sibling is drawn above an earlier one.
    QVERIFY(rahmen.children().indexOf(lamp) > rahmen.children().indexOf(notebook));

    auto* picture = Find<QLabel>(rahmen, QStringLiteral("Image_Vexa"));
    QCOMPARE(picture->pixmap().size(), QSize(291, 250));
    // The picture keeps its pixmap size of 291 by 250 and is not scaled.
    QVERIFY(!picture->hasScaledContents());
}

void TestRahmenForm::fontFollowsScreenWidth_data()
{
    // Screen width against the point size the window picks for it.
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("pointSize");
    QTest::newRow("640") << 640 << 10;
    // The size changes between 1023 and 1024: narrower screens get 10 points, 1024 and wider get
    // 8.
    QTest::newRow("1023") << 1023 << 10;
    QTest::newRow("1024") << 1024 << 8;
    QTest::newRow("1920") << 1920 << 8;
}

void TestRahmenForm::fontFollowsScreenWidth()
{
    QFETCH(int, screenWidth);
    QFETCH(int, pointSize);
    QCOMPARE(TRahmen::FontPointSize(screenWidth), pointSize);
    // The window applies it to its own screen, and every control inherits the window's font.
    TRahmen rahmen;
    // Uses the width of the screen the test actually runs on, so the result depends on that
    // display.
    const int expected = TRahmen::FontPointSize(rahmen.screen()->geometry().width());
    QCOMPARE(rahmen.font().pointSize(), expected);
    // A field must show the same size, so no control sets a font of its own.
    QCOMPARE(Find<QLineEdit>(rahmen, QStringLiteral("Edit_Port1_isMSN"))->font().pointSize(), expected);
}

void TestRahmenForm::hiddenAndDisabledParts()
{
    TRahmen rahmen;
    // Shown, so that isHidden below reports only what the window hid itself.
    rahmen.show();
    // The dialog language is not offered.
    QVERIFY(Find<QLabel>(rahmen, QStringLiteral("Label_DlgSprache"))->isHidden());
    auto* language = Find<QComboBox>(rahmen, QStringLiteral("Combo_DlgSprache"));
    QVERIFY(language->isHidden());
    QVERIFY(!language->isEnabled());
    // The invisible default button takes an Enter that no field consumes.
    auto* defaultButton = Find<QPushButton>(rahmen, QStringLiteral("Button_Default"));
    // The hidden default button has no text and stays hidden.
    QVERIFY(defaultButton->isHidden());
    QVERIFY(defaultButton->text().isEmpty());
    QVERIFY(!Find<QLineEdit>(rahmen, QStringLiteral("Edit_Codewort"))->isEnabled());
    // The data port has neither call waiting nor dial tone.
    QVERIFY(!Find<QCheckBox>(rahmen, QStringLiteral("CheckBox_Port4Anklopfen")));
    QVERIFY(!Find<QCheckBox>(rahmen, QStringLiteral("CheckBox_Port4Ton")));
    // The firmware progress starts at 0.
    QCOMPARE(Find<QProgressBar>(rahmen, QStringLiteral("Progress_Firmware"))->value(), 0);

    // Escape belongs to the fields; it never closes the window.
    auto* notebook = Find<QTabWidget>(rahmen, QStringLiteral("Notebook_Vexa"));
    notebook->setEnabled(true);
    // Index 1 is the Anlage page, which holds the area code field.
    notebook->setCurrentIndex(1);
    auto* field = Find<QLineEdit>(rahmen, QStringLiteral("Edit_Vorwahl"));
    field->setFocus();
    // The window must stay open after Escape in a field.
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(rahmen.isVisible());
}

void TestRahmenForm::longDeviceNameShortenedInTheMiddle_data()
{
    // Device name put into the label and whether it must be shortened at the window's fixed width.
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("COM name") << "COM2" << false;
    QTest::newRow("USB adapter") << "/dev/ttyUSB0" << false;
    // Only the long by-id path is wider than the label; the short names fit.
    QTest::newRow("stable name") << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0" << true;
}

void TestRahmenForm::longDeviceNameShortenedInTheMiddle()
{
    QFETCH(QString, device);
    QFETCH(bool, shortened);
    TRahmen rahmen;
    auto* label = Find<TElidedLabel>(rahmen, QStringLiteral("Label_ComDevice"));
    QVERIFY(label);
    label->setText(device);
    rahmen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rahmen));

    const QString shown = label->ShownText();
    // The text shown must fit the label's content width, shortened or not.
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
    // Shortening shows as any difference from the full name.
    QCOMPARE(shown != device, shortened);
    if (shortened) {
        // Both ends stay: the kind of device at the front, the adapter's port at the end.
        QVERIFY2(shown.startsWith(QStringLiteral("/dev/")) && shown.endsWith(QStringLiteral("port0")) &&
                     shown.contains(QStringLiteral("…")),
                 qPrintable(shown));
    }
    // Sends a tool tip event at the label's centre as a hover would.
    QHelpEvent hover(QEvent::ToolTip, label->rect().center(), label->mapToGlobal(label->rect().center()));
    QCoreApplication::sendEvent(label, &hover);
    // The full name shows as a tool tip only when it was shortened; otherwise there is no tool
    // tip.
    QCOMPARE(QToolTip::text(), shortened ? device : QString());
    QToolTip::hideText();
}

void TestRahmenForm::timers()
{
    // Both timers exist but start stopped, repeating, at 3 s for the display and 10 s for the
    // sums.
    TRahmen rahmen;
    auto* lcd = Find<QTimer>(rahmen, QStringLiteral("Timer_LCD"));
    auto* sums = Find<QTimer>(rahmen, QStringLiteral("Timer_Summen"));
    QVERIFY(lcd && sums);
    QCOMPARE(lcd->interval(), 3000);
    QCOMPARE(sums->interval(), 10000);
    QVERIFY(!lcd->isActive());
    QVERIFY(!sums->isActive());
    QVERIFY(!lcd->isSingleShot());
    QVERIFY(!sums->isSingleShot());
}

// Lays out the forwarding page and checks each row's controls line up left to right on one height,
// rows going down in number order.
void TestRahmenForm::forwardingRowsFollowTheirNumbers()
{
    TRahmen rahmen;
    auto* notebook = Find<QTabWidget>(rahmen, QStringLiteral("Notebook_Vexa"));
    // Index 7 is the RUL page in the tab order checked by windowNotebookAndLamp.
    notebook->setCurrentIndex(7);
    rahmen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rahmen));
    const QStringList columns{"Label_MSN_isRul",  "Edit_Amt_isRul",       "CheckBox_Amt_isRul",
                              "Edit_lokal_isRul", "CheckBox_lokal_isRul", "CheckBox_RNU_isRul"};
    int lastCentre = -1;
    for (int row = 1; row <= 5; ++row) {
        std::set<int> centres;
        int lastLeft = -1;
        for (const QString& column : columns) {
            auto* control = Find<QWidget>(rahmen, column + QString::number(row));
            QVERIFY2(control, qPrintable(column + QString::number(row)));
            QVERIFY(control->isVisible());
            // Vertical centre of each control in window coordinates, gathered per row.
            centres.insert(control->mapTo(&rahmen, control->rect().center()).y());
            const int left = control->mapTo(&rahmen, QPoint(0, 0)).x();
            // Each column's left edge must be right of the one before it in the row.
            QVERIFY2(left > lastLeft, qPrintable(control->objectName()));
            lastLeft = left;
        }
        // The centres of one row may differ by at most 2 pixels.
        QVERIFY2(*centres.rbegin() - *centres.begin() <= 2, qPrintable(QString::number(row)));
        // Each row's top centre must lie below the previous row's.
        QVERIFY(*centres.begin() > lastCentre);
        lastCentre = *centres.begin();
    }
}

void TestRahmenForm::tabOrder_data()
{
    // One row per page: the listed controls must appear in this relative order in the focus chain,
    // with any others allowed between them.
    QTest::addColumn<QStringList>("order");
    QTest::newRow("setup frame") << QStringList{"Combo_BaudRate", "Combo_DlgSprache", "Combo_Refresh"};
    QTest::newRow("system") << QStringList{"Edit_FernprogMSN",  "Edit_Codewort",       "Edit_Sammel_isMSN",
                                           "Edit_Vorwahl",      "Combo_AnlageBerecht", "Combo_Kennung",
                                           "Edit_AnlageFaktor", "Edit_AnlageEinheit",  "Button_AnlageSumme",
                                           "Button_AnlageNull"};
    QTest::newRow("port 1") << QStringList{
        "Edit_Port1_isMSN",        "Combo_Port1Berecht", "CheckBox_Port1Sammel",
        "CheckBox_Port1Anklopfen", "CheckBox_Port1Ton",  "Edit_Port1Faktor",
        "Edit_Port1Einheit",       "Button_Port1Null",   "Button_Port1Summe"};
    // On the third port's page the charge controls come before the number controls.
    QTest::newRow("port 3, charges first")
        << QStringList{"Edit_Port3Faktor",     "Edit_Port3Einheit",       "Button_Port3Null",
                       "Button_Port3Summe",    "Edit_Port3_isMSN",        "Combo_Port3Berecht",
                       "CheckBox_Port3Sammel", "CheckBox_Port3Anklopfen", "CheckBox_Port3Ton"};
    QTest::newRow("data port") << QStringList{
        "Edit_Port4_isMSN",  "Combo_Port4Berecht", "CheckBox_Port4Sammel", "Edit_Port4Faktor",
        "Edit_Port4Einheit", "Button_Port4Null",   "Button_Port4Summe"};
    QTest::newRow("display") << QStringList{"CheckBox_LCD0", "CheckBox_LCD1", "CheckBox_LCD2",
                                            "CheckBox_LCD3", "CheckBox_LCD4", "CheckBox_LCD5",
                                            "CheckBox_LCD6", "Combo_Sprache"};
    QStringList rows;
    for (int row = 1; row <= 5; ++row) {
        for (const char* column : {"Edit_Amt_isRul", "CheckBox_Amt_isRul", "Edit_lokal_isRul",
                                   "CheckBox_lokal_isRul", "CheckBox_RNU_isRul"})
            rows << QString::fromLatin1(column) + QString::number(row);
    }
    // The five forwarding rows go row by row, each left to right, and the switch-off button ends
    // them.
    QTest::newRow("forwarding, row by row") << (rows << "Button_RulAus");
    // The progress bar follows in the form's order too, but a Qt progress bar never takes the focus.
    QTest::newRow("firmware") << QStringList{"Button_FirmUpload", "Button_Reset"};
    // The first control of each page, in page order, so the pages follow each other in the chain
    // as in the notebook.
    QTest::newRow("pages in order") << QStringList{
        "Combo_Refresh",    "Edit_FernprogMSN", "Edit_Port1_isMSN", "Edit_Port2_isMSN", "Edit_Port3Faktor",
        "Edit_Port4_isMSN", "CheckBox_LCD0",    "Edit_Amt_isRul1",  "Button_FirmUpload"};
}

// Compares positions in the full focus chain of a fresh window.
void TestRahmenForm::tabOrder()
{
    QFETCH(QStringList, order);
    TRahmen rahmen;
    const QStringList chain = FocusChain(rahmen);
    qsizetype last = -1;
    for (const QString& name : order) {
        // A name missing from the chain gives -1, which never exceeds the previous position, so a
        // missing control fails too.
        const qsizetype at = chain.indexOf(name);
        QVERIFY2(at > last, qPrintable(name));
        last = at;
    }
}

// One row per port page with its group boxes in the order they must be created.
void TestRahmenForm::framesInFormOrder_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("port 1") << "Page_Port1" << QStringList{"GroupBox_S3a", "GroupBox_S3b", "GroupBox_S3c"};
    QTest::newRow("port 2") << "Page_Port2" << QStringList{"GroupBox_S4a", "GroupBox_S4b", "GroupBox_S4c"};
    // Port 3 holds its charges first, so its start-up reads go out in that order too.
    QTest::newRow("port 3") << "Page_Port3" << QStringList{"GroupBox_S5b", "GroupBox_S5c", "GroupBox_S5a"};
    QTest::newRow("data port") << "Page_PC" << QStringList{"GroupBox_S6a", "GroupBox_S6b", "GroupBox_S6c"};
}

// Checks only group boxes directly under the page, in the page's child order.
void TestRahmenForm::framesInFormOrder()
{
    QFETCH(QString, page);
    QFETCH(QStringList, frames);
    TRahmen rahmen;
    QStringList found;
    for (const QGroupBox* frame :
         Find<QWidget>(rahmen, page)->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        found << frame->objectName();
    QCOMPARE(found, frames);
}

void TestRahmenForm::enterPressesNoVisibleButton_data()
{
    // Notebook page index, the control that gets the focus, and the key pressed there.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("Return in the area code") << 1 << "Edit_Vorwahl" << int(Qt::Key_Return);
    // The keypad's Enter is a separate key from Return; it is sent with the keypad modifier.
    QTest::newRow("keypad Enter in the area code") << 1 << "Edit_Vorwahl" << int(Qt::Key_Enter);
    QTest::newRow("Return in a list") << 1 << "Combo_Kennung" << int(Qt::Key_Return);
    QTest::newRow("Return on the sum button") << 1 << "Button_AnlageSumme" << int(Qt::Key_Return);
    QTest::newRow("Return in a port's number") << 2 << "Edit_Port1_isMSN" << int(Qt::Key_Return);
    // Index 8 is the firmware page.
    QTest::newRow("Return on the update button") << 8 << "Button_FirmUpload" << int(Qt::Key_Return);
}

void TestRahmenForm::enterPressesNoVisibleButton()
{
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(int, key);
    TRahmen rahmen;
    auto* notebook = Find<QTabWidget>(rahmen, QStringLiteral("Notebook_Vexa"));
    notebook->setEnabled(true);
    notebook->setCurrentIndex(page);
    rahmen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rahmen));

    // Only the hidden button may be the default one.
    QVERIFY(Find<QPushButton>(rahmen, QStringLiteral("Button_Default"))->isDefault());
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    // Every visible push button must be neither default nor auto-default, and each gets a spy on
    // its clicks.
    for (QPushButton* button : rahmen.findChildren<QPushButton*>()) {
        if (button->isHidden())
            continue;
        QVERIFY2(!button->autoDefault() && !button->isDefault(), qPrintable(button->objectName()));
        clicks.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
    }
    QWidget* control = Find<QWidget>(rahmen, focus);
    // Some controls start disabled, and a disabled control cannot take the focus.
    control->setEnabled(true);
    control->setFocus();
    // Waits until the focus has arrived before pressing the key.
    QTRY_VERIFY(control->hasFocus());
    QTest::keyClick(control, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // Not one visible button may be clicked, not even the focused one.
    for (const auto& spy : clicks)
        QCOMPARE(spy->count(), 0);
    QVERIFY(rahmen.isVisible());
}

namespace {
// True for the roles a screen reader user can act on or read a value from; labels, frames and
// panes do not count.
bool Operable(const QAccessibleInterface& node)
{
    static const std::set<QAccessible::Role> roles{QAccessible::EditableText, QAccessible::ComboBox,
                                                   QAccessible::CheckBox,     QAccessible::Button,
                                                   QAccessible::ProgressBar,  QAccessible::PageTab};
    return roles.count(node.role()) != 0;
}

// The operable controls under node as a screen reader meets them, with the widget each stands for.
void CollectOperable(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& found)
{
    // Walks depth first in child order, the way a screen reader meets the controls.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // A null or invisible child is skipped with everything below it.
        if (!child || child->state().invisible)
            continue;
        if (Operable(*child))
            found.push_back(child);
        // Descends into operable children too, so controls nested inside others are found.
        CollectOperable(child, found);
    }
}
} // namespace

// Read through QAccessible as a screen reader does: every visible control on a page has a name of its own,
// never the frame around it nor the value it shows; the forwarding rows are named once they carry an MSN.
void TestRahmenForm::screenReaderNamesEveryControl()
{
    // Shown, so that the controls of the current page are not reported as invisible.
    TRahmen rahmen;
    rahmen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rahmen));
    auto* notebook = Find<QTabWidget>(rahmen, QStringLiteral("Notebook_Vexa"));
    QStringList frames;
    // Titles of all frames on all pages; no control may be named like any of them.
    for (const QGroupBox* frame : rahmen.findChildren<QGroupBox*>())
        frames << frame->title();
    for (int page = 0; page < notebook->count(); ++page) {
        // Makes each page current in turn; controls on other pages are invisible and would be
        // skipped.
        notebook->setCurrentIndex(page);
        std::vector<QAccessibleInterface*> controls;
        CollectOperable(QAccessible::queryAccessibleInterface(notebook->widget(page)), controls);
        QVERIFY(!controls.empty());
        std::set<QChar> mnemonics;
        // Each label bound to a control must carry an "&" with a character after it, and that key
        // must differ, ignoring case, from every other label's key on the same page.
        for (const QLabel* label : notebook->widget(page)->findChildren<QLabel*>()) {
            if (!label->buddy())
                continue;
            const QString text = label->text();
            const auto mark = text.indexOf(u'&');
            QVERIFY2(mark >= 0 && mark + 1 < text.size(), qPrintable(label->objectName()));
            QVERIFY2(mnemonics.insert(text.at(mark + 1).toLower()).second, qPrintable(label->objectName()));
        }
        std::set<QString> names;
        for (QAccessibleInterface* control : controls) {
            const QString objectName = control->object()->objectName();
            // Forwarding row controls are named only once a row has an MSN, which
            // screenReaderNamesRowsSumsAndLamp checks.
            if (objectName.contains(QLatin1String("_isRul")))
                continue;
            QString name = control->text(QAccessible::Name);
            if (control->role() == QAccessible::ComboBox) {
                // On Linux Qt names a list by its item; a screen reader speaks the label bound to it.
                const auto labels = control->relations(QAccessible::Label);
                QVERIFY2(!labels.isEmpty(), qPrintable(objectName));
                // A list takes the name of its label, with any colon removed.
                name = labels.first().first->text(QAccessible::Name).remove(u':');
            }
            const QString where = notebook->tabText(page) + u'/' + objectName + QStringLiteral(": ") + name;
            QVERIFY2(!name.isEmpty() && name != objectName, qPrintable(where));
            QVERIFY2(!frames.contains(name), qPrintable(where));
            // No name may contain "Pf" or end in a colon.
            QVERIFY2(!name.contains(QLatin1String("Pf")) && !name.endsWith(u':'), qPrintable(where));
            // Names must differ within a page; the set starts fresh for each page.
            QVERIFY2(names.insert(name).second, qPrintable(where));
        }
    }
    const auto* hidden = Find<QPushButton>(rahmen, QStringLiteral("Button_Default"));
    // The hidden default button never takes focus and is reported invisible, so a screen reader
    // skips it.
    QCOMPARE(hidden->focusPolicy(), Qt::NoFocus);
    QVERIFY(QAccessible::queryAccessibleInterface(const_cast<QPushButton*>(hidden))->state().invisible);
}

void TestRahmenForm::screenReaderNamesRowsSumsAndLamp()
{
    TRahmen rahmen;
    // Control, the MSN passed for its row, and the name AccessibleName must return.
    const struct
    {
        const char* Control;
        const char* Msn;
        const char* Name;
    } cases[] = {
        {"CheckBox_Amt_isRul1", "5551234", "5551234: Umleitung im Amt"},
        {"Edit_lokal_isRul3", "4711", "4711: Umleitung lokal, Ziel"},
        {"Button_Port1Summe", "", "Summe Port 1"},
        {"Button_AnlageSumme", "", "Summe Anlage"},
        {"Edit_Port2Einheit", "", "Faktor, Einheit"},
        {"Edit_Port1_isMSN", "", "Rufnummer"},
    };
    // A row control's name begins with its MSN and ": "; controls outside the rows take an empty
    // MSN and a plain name.
    for (const auto& c : cases)
        QCOMPARE(AccessibleName(*Find<QWidget>(rahmen, c.Control), c.Msn), QString::fromUtf8(c.Name));
    auto* lamp = Find<TLed>(rahmen, QStringLiteral("Led_Vexa"));
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(lamp);
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Statuslampe"));
    // The lamp's description tells its state, off at start.
    QCOMPARE(spoken->text(QAccessible::Description), QStringLiteral("aus"));
}

QTEST_MAIN(TestRahmenForm)
#include "tst_RahmenForm.moc"
