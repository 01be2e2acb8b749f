// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The address list's split reports where a zero byte ended the text, so a
// reader with stricter rules can name the place. The lists the tools read
// on top of it come trimmed, without blank lines and comments, and name the
// line the zero byte stood on.
#include "core/AddressListFile.h"
#include "core/ListedAddresses.h"

#include <QtTest>

#include <string_view>

// Runs the address list's splitter, and the reader with the tools' rules, over byte strings given
// as rows. zeroByte compares the lines from splitAddressLines and the place of the first zero
// byte, with line and offset counted from 0. listedAddresses compares the entries from
// readListedAddresses and a line number counted from 1, so the same place has different numbers in
// the two tables.
class AddressLinesTest : public QObject {
    Q_OBJECT

private slots:
    void zeroByte_data();
    void zeroByte();
    void listedAddresses_data();
    void listedAddresses();
};

void AddressLinesTest::zeroByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("zeroLine");    // -1: no zero byte
    QTest::addColumn<int>("zeroOffset");  // of the first zero byte

    // Copies by length, which keeps zero bytes. The rows that hold one give the view an explicit
    // count, as a view made from a bare literal would end at the first zero.
    const auto bytes = [](std::string_view text) {
        return QByteArray(text.data(), qsizetype(text.size()));
    };
    QTest::newRow("none") << bytes("a\r\nb") << QStringList{u"a"_qs, u"b"_qs} << -1 << -1;
    // A zero byte at the very start of a line leaves no line for it, not even an empty one.
    QTest::newRow("first byte") << bytes(std::string_view("\0a", 2)) << QStringList{} << 0 << 0;
    // The line is cut at the zero byte: ab is kept, while c and the whole next line are dropped.
    QTest::newRow("inside the first line")
        << bytes(std::string_view("ab\0c\r\nd", 7)) << QStringList{u"ab"_qs} << 0 << 2;
    QTest::newRow("inside the third line") << bytes(std::string_view("a\r\nb\nc\0d", 8))
                                           << QStringList{u"a"_qs, u"b"_qs, u"c"_qs} << 2 << 6;
    QTest::newRow("right after CR LF")
        << bytes(std::string_view("a\r\n\0b", 5)) << QStringList{u"a"_qs} << 1 << 3;
    // The CR has already ended the first line by itself; the LF comes after the zero byte and is
    // not reached.
    QTest::newRow("right after a lone CR")
        << bytes(std::string_view("a\r\0\nb", 5)) << QStringList{u"a"_qs} << 1 << 2;
    // Empty lines are kept and counted at this level; readListedAddresses leaves them out.
    QTest::newRow("after an empty line")
        << bytes(std::string_view("\n\n\0", 3)) << QStringList{u""_qs, u""_qs} << 2 << 2;
    QTest::newRow("the first of two")
        << bytes(std::string_view("a\0b\0", 4)) << QStringList{u"a"_qs} << 0 << 1;
}

void AddressLinesTest::zeroByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(int, zeroLine);
    QFETCH(int, zeroOffset);
    const AddressLines split =
        splitAddressLines(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    QStringList got;
    for (std::string_view line : split.lines)
        got.append(QString::fromLatin1(line.data(), qsizetype(line.size())));
    QCOMPARE(got, lines);
    // Catches a split that missed the zero byte, as the block below would then simply be skipped.
    QCOMPARE(split.zero.has_value(), zeroLine >= 0);
    if (split.zero) {
        QCOMPARE(int(split.zero->line), zeroLine);
        QCOMPARE(int(split.zero->offset), zeroOffset);
    }
}

void AddressLinesTest::listedAddresses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<int>("zeroByteLine");  // 0: none
    QTest::newRow("empty file") << QByteArray() << QStringList{} << 0;
    QTest::newRow("CR LF") << QByteArray("a:1\r\nb\r\n") << QStringList{u"a:1"_qs, u"b"_qs} << 0;
    QTest::newRow("LF, CR and a last line without end")
        << QByteArray("a\nb\rc") << QStringList{u"a"_qs, u"b"_qs, u"c"_qs} << 0;
    QTest::newRow("empty lines skipped")
        << QByteArray("\r\n\r\na\n\n\r\rb\r\n") << QStringList{u"a"_qs, u"b"_qs} << 0;
    QTest::newRow("trimmed of spaces and tabs")
        << QByteArray(" \ta:1\t \n  b  \r\n") << QStringList{u"a:1"_qs, u"b"_qs} << 0;
    // A # starts a comment when it is the first character after any blanks. Inside an entry it is
    // kept, as in a#b.
    QTest::newRow("blank lines and comments skipped")
        << QByteArray("   \n\t\t\n# a comment\n  #indented: 1\na#b\n") << QStringList{u"a#b"_qs}
        << 0;
    QTest::newRow("inner space kept for the address rules")
        << QByteArray("127.0.0.1 junk:27500\n") << QStringList{u"127.0.0.1 junk:27500"_qs} << 0;
    // CR LF is one line end when counting lines.
    QTest::newRow("zero byte on the third line")
        << QByteArray("a\r\nb\r\nc\0d\n", 11) << QStringList{u"a"_qs, u"b"_qs, u"c"_qs} << 3;
    QTest::newRow("zero byte first") << QByteArray(1, '\0') << QStringList{} << 1;
    QTest::newRow("zero byte after CR alone")
        << QByteArray("a\r\0", 3) << QStringList{u"a"_qs} << 2;
    // The single byte E9 is read as é. Taken as UTF-8 it would be malformed, with a line feed
    // right after it.
    QTest::newRow("code page") << QByteArray("caf\xE9\n")
                               << QStringList{QStringLiteral("caf\u00e9")} << 0;
}

void AddressLinesTest::listedAddresses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, addresses);
    QFETCH(int, zeroByteLine);
    const ListedAddresses reading =
        readListedAddresses(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    QCOMPARE(reading.addresses, addresses);
    // 0 can stand for no zero byte because real line numbers start at 1.
    QCOMPARE(reading.zeroByteLine.value_or(0), zeroByteLine);
}

QTEST_GUILESS_MAIN(AddressLinesTest)
#include "tst_addresslines.moc"
