// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The reading of one datagram of a master's list: which datagrams are
// lists, the entries in their order, and the malformed ones skipped and
// counted.
#include "engine/MasterReply.h"

#include <QTest>

namespace {

// Feeds hand-built datagrams to engine::readMasterReply and compares the result with a table. A
// row holds the raw bytes, whether they count as a list, the entries expected as text and the
// number skipped. Qt Test calls the data method first, then the test method once for each row,
// which fetches the columns by name.
const QByteArray kPrefix("\xFF\xFF\xFF\xFF", 4);
// Must stay below kPrefix: globals like these are initialised in the order they are written within
// a file.
const QByteArray kHeader = kPrefix + "d\n";

// Six bytes from the address's four and the port's two, as in a master's list.
QByteArray entry(int a, int b, int c, int d, int port)
{
    // The port goes high byte first: 27500 is 0x6B6C, so the last two bytes are 0x6B and 0x6C. The
    // casts are needed because braces refuse to narrow an int variable to char.
    const char bytes[] = {char(a), char(b), char(c), char(d), char(port >> 8), char(port & 0xFF)};
    return QByteArray(bytes, sizeof bytes);
}

}  // namespace

class MasterReplyTest : public QObject {
    Q_OBJECT

private slots:
    void readsOneDatagram_data();
    void readsOneDatagram();
};

void MasterReplyTest::readsOneDatagram_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("isList");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("malformed");

    const QByteArray local = entry(127, 0, 0, 1, 27500);
    const QByteArray other = entry(192, 168, 1, 2, 27960);
    QTest::newRow("one datagram") << kHeader + local + other + entry(10, 0, 0, 5, 1)
                                         + entry(255, 255, 255, 254, 65535)
                                  << true
                                  << QStringList{u"127.0.0.1:27500"_qs, u"192.168.1.2:27960"_qs,
                                                 u"10.0.0.5:1"_qs, u"255.255.255.254:65535"_qs}
                                  << 0;
    QTest::newRow("header only") << kHeader << true << QStringList{} << 0;
    // Eleven bytes follow the header: one whole entry and five left over. The remainder counts as
    // one malformed entry, not as five.
    QTest::newRow("odd length: five bytes over")
        << kHeader + local + other.left(5) << true << QStringList{u"127.0.0.1:27500"_qs} << 1;
    QTest::newRow("odd length: one byte only")
        << kHeader + QByteArray(1, '\x7F') << true << QStringList{} << 1;
    // The bad entry stands in the middle to show that reading goes on after it.
    QTest::newRow("zero port") << kHeader + local + entry(127, 0, 0, 2, 0) + other << true
                               << QStringList{u"127.0.0.1:27500"_qs, u"192.168.1.2:27960"_qs} << 1;
    QTest::newRow("0.0.0.0") << kHeader + entry(0, 0, 0, 0, 27500) + local << true
                             << QStringList{u"127.0.0.1:27500"_qs} << 1;
    QTest::newRow("this network, and its neighbour")
        << kHeader + entry(0, 1, 2, 3, 27500) + entry(1, 0, 0, 1, 27500) << true
        << QStringList{u"1.0.0.1:27500"_qs} << 1;
    // First octets 224 to 239 are refused; 223 and 240, on either side, are kept.
    QTest::newRow("multicast, and its neighbours")
        << kHeader + entry(223, 255, 255, 255, 27500) + entry(224, 0, 0, 1, 27500)
               + entry(239, 255, 255, 255, 27500) + entry(240, 0, 0, 1, 27500)
        << true << QStringList{u"223.255.255.255:27500"_qs, u"240.0.0.1:27500"_qs} << 2;
    QTest::newRow("broadcast") << kHeader + entry(255, 255, 255, 255, 27500) + local << true
                               << QStringList{u"127.0.0.1:27500"_qs} << 1;
    // A list with nothing usable is still a list: the result has a value, with no entries and a
    // count of 3.
    QTest::newRow("every entry malformed")
        << kHeader + entry(0, 0, 0, 0, 0) + entry(255, 255, 255, 255, 0) + entry(1, 2, 3, 4, 0)
        << true << QStringList{} << 3;
    QTest::newRow("no prefix") << QByteArray("d\n") + local << true
                               << QStringList{u"127.0.0.1:27500"_qs} << 0;
    // The reader does not merge duplicates, so a caller that wants unique servers has to do it.
    QTest::newRow("repetition kept")
        << kHeader + local + other + local << true
        << QStringList{u"127.0.0.1:27500"_qs, u"192.168.1.2:27960"_qs, u"127.0.0.1:27500"_qs} << 0;
    QTest::newRow("not a master reply: a status reply") << kPrefix + "n\\hostname\\x\n"
                                                        << false << QStringList{} << 0;
    QTest::newRow("not a master reply: header without newline")
        << kPrefix + "d" + local << false << QStringList{} << 0;
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the d
    // would join the last 0xFF.
    QTest::newRow("not a master reply: three 0xFF bytes") << QByteArray("\xFF\xFF\xFF"
                                                                        "d\n",
                                                                        5)
                                                                 + local
                                                          << false << QStringList{} << 0;
    // The explicit length keeps the trailing zero byte in the datagram.
    QTest::newRow("not a master reply: the request")
        << QByteArray("c\n\0", 3) << false << QStringList{} << 0;
    QTest::newRow("not a master reply: the prefix alone") << kPrefix << false << QStringList{} << 0;
    QTest::newRow("empty") << QByteArray() << false << QStringList{} << 0;
}

void MasterReplyTest::readsOneDatagram()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, isList);
    QFETCH(QStringList, entries);
    QFETCH(int, malformed);

    // The view carries the size, since zero bytes occur inside entries, and it borrows from
    // datagram, which outlives the call.
    const auto reply = engine::readMasterReply(
        std::string_view(datagram.constData(), std::size_t(datagram.size())));
    QCOMPARE(reply.has_value(), isList);
    // Only rows that expect no list get here with an empty reply; their last two columns go
    // unchecked.
    if (!reply)
        return;
    QStringList read;
    for (const engine::MasterEntry e : reply->entries)
        read << QString::fromStdString(engine::entryText(e));
    QCOMPARE(read, entries);
    QCOMPARE(reply->malformed, std::size_t(malformed));
}

QTEST_GUILESS_MAIN(MasterReplyTest)
#include "tst_masterreply.moc"
