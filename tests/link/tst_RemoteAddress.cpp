// Device names of network ports: what is taken as rfc2217://HOST:PORT, and what is refused before any
// connection is tried.
#include <QTest>

#include "link/RemoteAddress.h"

using namespace vexa;

// Table-driven check of IsRemoteName and ParseRemoteAddress: each row gives a device name, whether
// it counts as remote at all, and the host, port and IPv6 flag that a successful parse must
// return.
class TstRemoteAddress : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("remote");
        // A name can be taken as remote by its scheme and still be refused by the parser; those
        // rows expect remote true with an empty host.
        QTest::addColumn<QString>("host"); // empty: refused
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("ipv6");
        QTest::newRow("name") << "rfc2217://site-box.example:2217" << true << "site-box.example"
                              << "2217" << false;
        QTest::newRow("IPv4") << "rfc2217://127.0.0.1:7000" << true << "127.0.0.1"
                              << "7000" << false;
        QTest::newRow("IPv6 in brackets") << "rfc2217://[::1]:2217" << true << "::1"
                                          << "2217" << true;
        QTest::newRow("scheme in capitals") << "RFC2217://host:1" << true << "host"
                                            << "1" << false;
        // The port must be a number from 1 to 65535. The next rows show 65536 and 0 refused, as
        // well as a missing, empty or non-numeric port.
        QTest::newRow("highest port") << "rfc2217://host:65535" << true << "host"
                                      << "65535" << false;
        QTest::newRow("port too high") << "rfc2217://host:65536" << true << ""
                                       << "" << false;
        QTest::newRow("port 0") << "rfc2217://host:0" << true << ""
                                << "" << false;
        QTest::newRow("no port") << "rfc2217://host" << true << ""
                                 << "" << false;
        QTest::newRow("empty port") << "rfc2217://host:" << true << ""
                                    << "" << false;
        QTest::newRow("port not a number") << "rfc2217://host:telnet" << true << ""
                                           << "" << false;
        QTest::newRow("no host") << "rfc2217://:2217" << true << ""
                                 << "" << false;
        // Without brackets, the colons of an IPv6 address cannot be told apart from the port
        // separator, so the name is refused. With brackets, the brackets are stripped from Host
        // and Ipv6 is set.
        QTest::newRow("IPv6 without brackets") << "rfc2217://::1:2217" << true << ""
                                               << "" << false;
        QTest::newRow("bracket not closed") << "rfc2217://[::1:2217" << true << ""
                                            << "" << false;
        // The library's own address syntax must not be reachable through the name.
        QTest::newRow("comma in host") << "rfc2217://host,udp:2217" << true << ""
                                       << "" << false;
        // Anything after the port is refused rather than dropped.
        QTest::newRow("path after port") << "rfc2217://host:2217/x" << true << ""
                                         << "" << false;
        // Names without the scheme are not remote, and parsing them yields nothing.
        QTest::newRow("local device") << "/dev/ttyUSB0" << false << ""
                                      << "" << false;
        QTest::newRow("COM name") << "COM1" << false << ""
                                  << "" << false;
    }

    void parse()
    {
        QFETCH(QString, name);
        QFETCH(bool, remote);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(bool, ipv6);
        const std::string text = name.toStdString();
        QCOMPARE(IsRemoteName(text), remote);
        const std::optional<TRemoteAddress> address = ParseRemoteAddress(text);
        // The empty-host convention of the table means refusal here; host, port and flag are only
        // compared when parsing succeeded.
        QCOMPARE(address.has_value(), !host.isEmpty());
        if (address) {
            QCOMPARE(QString::fromStdString(address->Host), host);
            QCOMPARE(QString::fromStdString(address->Port), port);
            QCOMPARE(address->Ipv6, ipv6);
        }
    }
};

QTEST_GUILESS_MAIN(TstRemoteAddress)
#include "tst_RemoteAddress.moc"
