// The window on quorvan-sim behind ser2net, as on a device at a remote site: the start-up fill with its
// rate search and a change over RFC 2217, then a server that ends while the window waits for an answer
// and is back when the user chooses Retry.
#include "tests/support/LiveWindow.h"
#include "tests/support/Ser2netProcess.h"

#include <QLineEdit>

using namespace vexa;

class TstRemoteLive : public QObject
{
    Q_OBJECT

private slots:
    void fillChangeAndRetry()
    {
        TSer2netProcess server;
        QString terminal;
        TLive live;
        live.Front = [&](const QString& path) {
            terminal = path;
            return server.Start(path) ? server.Url() : QString();
        };
        // Not the first rate the search tries: it goes down the rates over the network.
        QVERIFY(live.Start({"--rate", "38400"}));
        QVERIFY(live.WaitFilled());
        auto* msn = live.Get<QLineEdit>("Edit_Port1_isMSN");
        QVERIFY(!msn->text().isEmpty());
        msn->setText(QStringLiteral("0815"));
        live.Leave(msn);
        QVERIFY(live.WaitForCommand(QStringLiteral("AT&HP\"99911/1=0815\"")));
        QVERIFY(live.Settle());
        QVERIFY(live.Dialogs.Asked().isEmpty());

        // The connection the window holds ends with the server; the next request meets silence.
        server.Kill();
        QVERIFY(server.Start(terminal));
        live.Dialogs.QueueAnswer(TButton::Retry);
        msn->setText(QStringLiteral("4711"));
        live.Leave(msn);
        QVERIFY(live.WaitForCommand(QStringLiteral("AT&HP\"99911/1=4711\""), 20000));
        QVERIFY(live.Settle());
        QCOMPARE(live.Dialogs.Asked().size(), 1);
        QCOMPARE(live.Dialogs.Asked().first().Buttons, TButtonSet::AbortRetryIgnore);
        QCOMPARE(msn->text(), QStringLiteral("4711"));
        QVERIFY(live.Filled());
    }
};

QTEST_MAIN(TstRemoteLive)
#include "tst_RemoteLive.moc"
