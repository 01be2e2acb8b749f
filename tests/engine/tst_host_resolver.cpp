// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The resolver against a name server that leaves every query unanswered
// until the test has it answer: how many names are asked at once, and a
// resolver abandoned while its lookups hang.
#include "support/HungNameServer.h"
#include "support/PrivateNetwork.h"
#include "support/ThreadCount.h"

#include "core/WinsockErrors.h"
#include "engine/HostResolver.h"

#include <QElapsedTimer>
#include <QtTest>

#include <map>
#include <memory>

namespace {

constexpr int kNames = HostResolver::kMaxLookups + 2;
// Far below the hung lookups' kHungLookupSeconds.
constexpr int kAtOnceMs = 3000;

// The names asked, in any order: the threads race to ask them.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

QStringList hungNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("hung-%1.test").arg(i);
    return names;
}

}  // namespace

class HostResolverTest : public QObject {
    Q_OBJECT
private slots:
    void lookupsAtOnce_data();
    void lookupsAtOnce();
    void abandonedWhileLookingUp();
};

void HostResolverTest::lookupsAtOnce_data()
{
    QTest::addColumn<bool>("abandoned");
    QTest::newRow("every name reported") << false;
    QTest::newRow("resolver gone, the waiting names never asked") << true;
}

// At most kMaxLookups names are asked at once, the rest in their turn; a
// resolver that goes drops the names still waiting and reports nothing.
void HostResolverTest::lookupsAtOnce()
{
    BRANNIX_IN_HUNG_NETWORK();
    QFETCH(bool, abandoned);
    HungNameServer nameServer;
    QVERIFY(nameServer.isListening());
    const qsizetype threadsBefore = threadCount();
    auto resolver = std::make_unique<HostResolver>();
    std::map<QString, int> emitted;
    connect(resolver.get(), &HostResolver::resolved, this,
            [&emitted](const QString& host, const HostAddresses& result) {
                emitted[host] = result.error;
            });
    const QStringList names = hungNames(kNames);
    for (const QString& name : names)
        resolver->lookUp(name);
    const QStringList first = sorted(names.first(HostResolver::kMaxLookups));
    QTRY_COMPARE(nameServer.names(50).size(), first.size());
    QCOMPARE(sorted(nameServer.names(500)), first);  // and no more while those hang
    if (abandoned)
        resolver.reset();
    QElapsedTimer clock;
    clock.start();
    // Each lookup ends once its queries are answered (the name does not exist).
    while ((abandoned ? threadCount() > threadsBefore : emitted.size() < std::size_t(kNames))
           && clock.elapsed() < privatenetwork::kHungLookupSeconds * 1000) {
        nameServer.answerAll(50);
        QCoreApplication::processEvents();
    }
    if (abandoned) {
        QCOMPARE(threadCount(), threadsBefore);
        // The lookups have ended: what they sent on is delivered now.
        QCoreApplication::sendPostedEvents();
        // A name that was not found may be asked again with the search
        // domain appended; the waiting ones are never asked.
        for (const QString& name : names.sliced(HostResolver::kMaxLookups))
            QVERIFY2(!nameServer.names().contains(name), qPrintable(name));
        QVERIFY(emitted.empty());
        return;
    }
    for (const QString& name : names)
        QVERIFY2(nameServer.names().contains(name), qPrintable(name));
    QCOMPARE(emitted.size(), std::size_t(kNames));
    for (const auto& [host, error] : emitted)
        QCOMPARE(error, int(Winsock::WSAHOST_NOT_FOUND));
    QCOMPARE(resolver->pending(), 0);
}

// Destroying the resolver does not wait for a hung lookup; the lookup ends
// later on its own thread, touching nothing of the resolver (the sanitizer
// build would see it), and its result goes nowhere.
void HostResolverTest::abandonedWhileLookingUp()
{
    BRANNIX_IN_HUNG_NETWORK();
    HungNameServer nameServer;
    QVERIFY(nameServer.isListening());
    const qsizetype threadsBefore = threadCount();
    auto resolver = std::make_unique<HostResolver>();
    int emitted = 0;
    connect(resolver.get(), &HostResolver::resolved, this, [&emitted] { ++emitted; });
    resolver->lookUp(QString::fromLatin1(privatenetwork::kHungName));
    QVERIFY(nameServer.waitForQuery(QString::fromLatin1(privatenetwork::kHungName)));
    QCOMPARE(threadCount(), threadsBefore + 1);
    QElapsedTimer destroying;
    destroying.start();
    resolver.reset();
    QVERIFY2(destroying.elapsed() < kAtOnceMs, qPrintable(QString::number(destroying.elapsed())));
    QCOMPARE(threadCount(), threadsBefore + 1);  // still blocked in the system resolver
    QElapsedTimer clock;
    clock.start();
    while (threadCount() > threadsBefore
           && clock.elapsed() < privatenetwork::kHungLookupSeconds * 1000)
        nameServer.answerAll(50);
    QCOMPARE(threadCount(), threadsBefore);
    // The lookup has ended: what it sent on is delivered now.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(emitted, 0);
}

QTEST_GUILESS_MAIN(HostResolverTest)
#include "tst_host_resolver.moc"
