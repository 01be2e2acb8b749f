// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "core/WinsockErrors.h"

#include <QtTest>

#include <netdb.h>

#include <cerrno>

// Pins the mapping from errno values and getaddrinfo() failures to Winsock error numbers, and from
// those numbers to their English texts. The three table-driven tests check chosen pairs, each with
// rows from its _data function. The last test ties both halves together: it sends a range of errno
// values through the mapping and asks the text lookup about the results.
class WinsockErrorsTest : public QObject {
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void fromErrno_data();
    void fromErrno();
    void fromResolver_data();
    void fromResolver();
    void mappedErrnoHasAText();
};

void WinsockErrorsTest::texts_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("10038") << 10038 << QStringLiteral("Socket operation on nonsocket");
    QTest::newRow("10040") << 10040 << QStringLiteral("Message too long");
    QTest::newRow("10050") << 10050 << QStringLiteral("Network is down");
    QTest::newRow("10051") << 10051 << QStringLiteral("Network is unreachable");
    QTest::newRow("10054") << 10054 << QStringLiteral("Connection reset by peer");
    QTest::newRow("10061") << 10061 << QStringLiteral("Connection refused");
    QTest::newRow("10065") << 10065 << QStringLiteral("No route to host");
    QTest::newRow("10093") << 10093 << QStringLiteral("Winsock not initialized");
    QTest::newRow("11001") << 11001 << QStringLiteral("Host not found");
    QTest::newRow("11002") << 11002 << QStringLiteral("Non authoritative - host not found");
    QTest::newRow("11004") << 11004
                           << QStringLiteral("Valid name, no data record of requested type");
    // The lookup answers unknown numbers with this text rather than an empty string, and
    // mappedErrnoHasAText() relies on the same wording to spot a missing entry.
    const QString none = QStringLiteral("Not a Winsock error");
    QTest::newRow("far outside") << 99999 << none;
    QTest::newRow("zero") << 0 << none;
    // The sign counts: 10038 has a text, its negative has none.
    QTest::newRow("negative") << -10038 << none;
    QTest::newRow("just below the range") << 10003 << none;
    // Lying between known numbers is not enough, a number needs an entry of its own.
    QTest::newRow("gap inside the range") << 10005 << none;
    QTest::newRow("just above the range") << 11005 << none;
}

void WinsockErrorsTest::texts()
{
    QFETCH(int, error);
    QFETCH(QString, text);
    QCOMPARE(Winsock::errorText(error), text);
}

void WinsockErrorsTest::fromErrno_data()
{
    QTest::addColumn<int>("errnoValue");
    QTest::addColumn<int>("error");
    // The errno side uses the macros because their values differ between platforms; the Winsock
    // numbers are fixed.
    QTest::newRow("EMSGSIZE") << EMSGSIZE << 10040;
    QTest::newRow("ENETDOWN") << ENETDOWN << 10050;
    QTest::newRow("ENETUNREACH") << ENETUNREACH << 10051;
    QTest::newRow("ECONNRESET") << ECONNRESET << 10054;
    QTest::newRow("ECONNREFUSED") << ECONNREFUSED << 10061;
    QTest::newRow("EHOSTUNREACH") << EHOSTUNREACH << 10065;
    QTest::newRow("EWOULDBLOCK") << EWOULDBLOCK << 10035;
    QTest::newRow("ENOTSOCK") << ENOTSOCK << 10038;
    QTest::newRow("EMFILE") << EMFILE << 10024;
    QTest::newRow("EACCES") << EACCES << 10013;
}

void WinsockErrorsTest::fromErrno()
{
    QFETCH(int, errnoValue);
    QFETCH(int, error);
    QCOMPARE(Winsock::fromErrno(errnoValue), error);
}

void WinsockErrorsTest::fromResolver_data()
{
    QTest::addColumn<int>("gaiError");
    QTest::addColumn<int>("savedErrno");
    QTest::addColumn<int>("error");
    QTest::newRow("no such name") << EAI_NONAME << 0 << 11001;
    QTest::newRow("try again") << EAI_AGAIN << 0 << 11002;
    QTest::newRow("unrecoverable") << EAI_FAIL << 0 << 11003;
    QTest::newRow("no address") << EAI_NODATA << 0 << 11004;
    // EAI_SYSTEM says that the real cause is in errno, so the saved value decides: ENETUNREACH
    // gives 10051, as it does in fromErrno().
    QTest::newRow("system error") << EAI_SYSTEM << ENETUNREACH << 10051;
}

void WinsockErrorsTest::fromResolver()
{
    QFETCH(int, gaiError);
    QFETCH(int, savedErrno);
    QFETCH(int, error);
    QCOMPARE(Winsock::fromAddrInfoError(gaiError, savedErrno), error);
}

// Every errno that has a Winsock counterpart must land on a number that the
// text table knows.
void WinsockErrorsTest::mappedErrnoHasAText()
{
    // 0 is left out because it means no error. On Linux the named errno values end at 133.
    for (int errnoValue = 1; errnoValue < 134; ++errnoValue) {
        const int error = Winsock::fromErrno(errnoValue);
        // A value returned unchanged counts as having no counterpart and is passed over.
        if (error == errnoValue)
            continue;
        QVERIFY2(Winsock::errorText(error) != QStringLiteral("Not a Winsock error"),
                 qPrintable(QStringLiteral("errno %1 -> %2").arg(errnoValue).arg(error)));
    }
}

QTEST_GUILESS_MAIN(WinsockErrorsTest)
#include "tst_winsockerrors.moc"
