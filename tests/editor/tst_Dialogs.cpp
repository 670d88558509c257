#include "editor/GermanQtTexts.h"
#include "editor/TFirmwareFileDialog.h"
#include "editor/TMessageBox.h"
#include "tests/support/ScriptedDialogs.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace vexa;

// These declarations let the enums and the vector serve as QTest data columns and as QFETCH types.
Q_DECLARE_METATYPE(vexa::TBoxKind)
Q_DECLARE_METATYPE(vexa::TButtonSet)
Q_DECLARE_METATYPE(vexa::TButton)
Q_DECLARE_METATYPE(std::vector<vexa::TButton>)

namespace {
// The captions come back in the order box.buttons() lists them, and buttonSets relies on that same
// order to click the button for each answer.
QStringList Captions(const TMessageBox& box)
{
    QStringList captions;
    for (QAbstractButton* button : box.buttons())
        captions << button->text();
    return captions;
}
} // namespace

// Each test that has a _data function runs once for every row it adds, and QFETCH reads the
// columns of that row.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void boxKinds_data();
    void boxKinds();
    void lineBreaksShownOnce_data();
    void lineBreaksShownOnce();
    void buttonSets_data();
    void buttonSets();
    void leavingWithoutButtonIsCancel_data();
    void leavingWithoutButtonIsCancel();
    void firmwareFileDialog();
    void firmwareFileDialogWithoutLastFile();
    void firmwareFileDialogSpeaksGerman();
    void scriptedDialogsAnswerInOrderThenCancel();
};

// Error and critical share the Critical icon but differ in title. Plain shows no icon and takes
// the executable's path as its title.
void TestDialogs::boxKinds_data()
{
    QTest::addColumn<TBoxKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::newRow("warning") << TBoxKind::Warning << "Warnung" << int(QMessageBox::Warning);
    QTest::newRow("error") << TBoxKind::Error << "Fehler" << int(QMessageBox::Critical);
    QTest::newRow("information") << TBoxKind::Information << "Information" << int(QMessageBox::Information);
    QTest::newRow("confirm") << TBoxKind::Confirm << "Bestätigen" << int(QMessageBox::Question);
    QTest::newRow("critical") << TBoxKind::Critical << "Schwerer Fehler" << int(QMessageBox::Critical);
    QTest::newRow("plain") << TBoxKind::Plain << QCoreApplication::applicationFilePath()
                           << int(QMessageBox::NoIcon);
}

void TestDialogs::boxKinds()
{
    QFETCH(TBoxKind, kind);
    QFETCH(QString, title);
    QFETCH(int, icon);
    // Text without line breaks passes through unchanged.
    TMessageBox box(kind, QStringLiteral("QuorVan nicht gefunden"), TButtonSet::Ok);
    QCOMPARE(box.windowTitle(), title);
    QCOMPARE(int(box.icon()), icon);
    QCOMPARE(box.text(), QStringLiteral("QuorVan nicht gefunden"));
}

// A mixed pair of CR and LF, in either order, counts as one break, and so does a lone CR. Two LFs
// in a row stay two breaks, so "a\n\nb" keeps its empty line while "a\r\nb" becomes "a\nb".
void TestDialogs::lineBreaksShownOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("LF CR, as the silent-device text has it")
        << "QuorVan antwortet nicht\n\r (Edit_Port1_isMSN)"
        << "QuorVan antwortet nicht\n (Edit_Port1_isMSN)";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a\nb";
    QTest::newRow("CR alone") << "a\rb"
                              << "a\nb";
    QTest::newRow("two LF stay two") << "a\n\nb"
                                     << "a\n\nb";
}

void TestDialogs::lineBreaksShownOnce()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // The button set plays no part in this check.
    TMessageBox box(TBoxKind::Error, text, TButtonSet::AbortRetryIgnore);
    QCOMPARE(box.text(), shown);
}

// The captions and the answers are listed in button order, so index i of one matches index i of
// the other. The enter column holds the answer that Return gives.
void TestDialogs::buttonSets_data()
{
    QTest::addColumn<TButtonSet>("set");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<std::vector<TButton>>("answers");
    QTest::addColumn<TButton>("enter");
    // "&" marks each caption's shortcut letter, and "Abbruch" has none.
    QTest::newRow("ok") << TButtonSet::Ok << QStringList{"&Ok"} << std::vector{TButton::Ok} << TButton::Ok;
    // Every question with two answers comes before something that cannot be undone (a factory reset,
    // deleting sums): Enter, pressed twice by habit, answers the safe way.
    QTest::newRow("ok cancel") << TButtonSet::OkCancel << QStringList{"&Ok", "Abbruch"}
                               << std::vector{TButton::Ok, TButton::Cancel} << TButton::Cancel;
    QTest::newRow("yes no") << TButtonSet::YesNo << QStringList{"&Ja", "&Nein"}
                            << std::vector{TButton::Yes, TButton::No} << TButton::No;
    // Enter on the box about a silent device tries again rather than ending the program unsaved.
    QTest::newRow("abort retry ignore")
        << TButtonSet::AbortRetryIgnore << QStringList{"&Beenden", "&Wiederholen", "&Ignorieren"}
        << std::vector{TButton::Abort, TButton::Retry, TButton::Ignore} << TButton::Retry;
}

void TestDialogs::buttonSets()
{
    QFETCH(TButtonSet, set);
    QFETCH(QStringList, captions);
    QFETCH(std::vector<TButton>, answers);
    {
        // This box is used only to read its captions and is destroyed before the click loop
        // starts.
        TMessageBox box(TBoxKind::Warning, QStringLiteral("?"), set);
        QCOMPARE(Captions(box), captions);
    }
    // Clicking a button closes its box, so each button gets a fresh box. The button at position i
    // must give answers[i].
    for (size_t i = 0; i < answers.size(); ++i) {
        TMessageBox box(TBoxKind::Warning, QStringLiteral("?"), set);
        box.show();
        box.buttons().at(static_cast<qsizetype>(i))->click();
        QCOMPARE(box.Answer(), answers[i]);
        QVERIFY(!box.isVisible());
    }
    QFETCH(TButton, enter);
    TMessageBox box(TBoxKind::Error, QStringLiteral("?"), set);
    box.show();
    // The key is sent only once the box is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Return goes to the focused widget when there is one, as a user's Enter would, and otherwise
    // to the box itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.Answer(), enter);
}

// With escape false the box is closed through its window, and with true Escape is pressed. Sets
// both with and without a Cancel button are covered.
void TestDialogs::leavingWithoutButtonIsCancel_data()
{
    QTest::addColumn<TButtonSet>("set");
    QTest::addColumn<bool>("escape");
    QTest::newRow("ok, closed") << TButtonSet::Ok << false;
    QTest::newRow("yes no, closed") << TButtonSet::YesNo << false;
    QTest::newRow("yes no, escape") << TButtonSet::YesNo << true;
    QTest::newRow("abort retry ignore, closed") << TButtonSet::AbortRetryIgnore << false;
    QTest::newRow("abort retry ignore, escape") << TButtonSet::AbortRetryIgnore << true;
}

void TestDialogs::leavingWithoutButtonIsCancel()
{
    QFETCH(TButtonSet, set);
    QFETCH(bool, escape);
    TMessageBox box(TBoxKind::Error, QStringLiteral("QuorVan antwortet nicht"), set);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    if (escape)
        QTest::keyClick(&box, Qt::Key_Escape);
    else
        box.close();
    QVERIFY(!box.isVisible());
    // Cancel is expected even though none of these sets has a Cancel button.
    QCOMPARE(box.Answer(), TButton::Cancel);
}

void TestDialogs::firmwareFileDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString last = dir.filePath(QStringLiteral("quorvan.bin"));
    // The last file is created empty so that it exists on disk for the dialog to select.
    QFile file(last);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    TFirmwareFileDialog dialog(last);
    QCOMPARE(dialog.objectName(), QStringLiteral("OpenDialog_FirmUpload"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Firmware Datei öffnen"));
    QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("*.bin")});
    QCOMPARE(dialog.labelText(QFileDialog::Accept), QStringLiteral("&Öffnen"));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    // The paths are compared in canonical form, so a temporary directory reached through a
    // symbolic link still compares equal.
    QCOMPARE(QFileInfo(dialog.directory().path()).canonicalFilePath(),
             QFileInfo(dir.path()).canonicalFilePath());
    QCOMPARE(dialog.selectedFiles().size(), 1);
    QCOMPARE(QFileInfo(dialog.selectedFiles().constFirst()).canonicalFilePath(),
             QFileInfo(last).canonicalFilePath());
}

void TestDialogs::firmwareFileDialogWithoutLastFile()
{
    // A first run has no last file: the dialog opens at its default place with nothing chosen.
    TFirmwareFileDialog dialog(QString{});
    QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("*.bin")});
    const QStringList chosen = dialog.selectedFiles();
    // Having only a directory selected still counts as nothing chosen.
    QVERIFY(chosen.isEmpty() || QFileInfo(chosen.constFirst()).isDir());
}

void TestDialogs::firmwareFileDialogSpeaksGerman()
{
    // The German texts are installed before the dialog is built, and the test stops if installing
    // them fails.
    QVERIFY(InstallGermanQtTexts());
    TFirmwareFileDialog dialog(QString{});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.labelText(QFileDialog::LookIn), QStringLiteral("Suchen in:"));

    // Every label, column head, button and tool tip Qt puts into the dialog: none is left in English.
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    // The column heads live in the detail view's model rather than in widgets, so they are read
    // through headerData.
    const QHeaderView* heads = dialog.findChild<QTreeView*>()->header();
    for (int i = 0; i < heads->count(); ++i)
        texts << heads->model()->headerData(i, Qt::Horizontal).toString();
    // Tool buttons such as Back may carry their text only as a tool tip, so both the caption and
    // the tool tip are gathered.
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    const QStringList english{"Look in:",
                              "File &name:",
                              "Files of type:",
                              "Size",
                              "Type",
                              "Date Modified",
                              "Back",
                              "Forward",
                              "Parent Directory",
                              "Create New Folder",
                              "List View",
                              "Detail View",
                              "&Open",
                              "Cancel"};
    // Each English text still present fails the test with that text as the message.
    for (const QString& text : english)
        QVERIFY2(!texts.contains(text), qPrintable(text));
}

// Two answers are queued for three boxes, and one file for two dialogs. The third box therefore
// gets Cancel and the second dialog gets nullopt, and both calls are still recorded.
void TestDialogs::scriptedDialogsAnswerInOrderThenCancel()
{
    TScriptedDialogs dialogs;
    dialogs.QueueAnswer(TButton::Retry);
    dialogs.QueueAnswer(TButton::Yes);
    dialogs.QueueFile(QStringLiteral("/tmp/a.bin"));
    // The calls go through the TDialogs base reference, so they reach the overrides as the program
    // would.
    TDialogs& asked = dialogs;
    QCOMPARE(asked.Ask(TBoxKind::Error, QStringLiteral("a"), TButtonSet::AbortRetryIgnore), TButton::Retry);
    QCOMPARE(asked.Ask(TBoxKind::Warning, QStringLiteral("b"), TButtonSet::YesNo), TButton::Yes);
    QCOMPARE(asked.Ask(TBoxKind::Confirm, QStringLiteral("c"), TButtonSet::YesNo), TButton::Cancel);
    QCOMPARE(dialogs.Asked().size(), 3);
    QCOMPARE(dialogs.Asked()[1].Text, QStringLiteral("b"));
    QCOMPARE(dialogs.Asked()[2].Kind, TBoxKind::Confirm);
    QCOMPARE(asked.ChooseFile(QStringLiteral("/tmp/old.bin")),
             std::optional<QString>(QStringLiteral("/tmp/a.bin")));
    QCOMPARE(asked.ChooseFile(QStringLiteral("/tmp/a.bin")), std::nullopt);
    // The file each dialog was opened with is recorded in call order, including the one that ended
    // cancelled.
    QCOMPARE(dialogs.FileRequests(), (QStringList{"/tmp/old.bin", "/tmp/a.bin"}));
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestDialogs)
#include "tst_Dialogs.moc"
