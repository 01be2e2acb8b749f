// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The address list's split reports where a zero byte ended the text, so a
// reader with stricter rules can name the place.
#include "core/AddressListFile.h"

#include <QtTest>

#include <string_view>

class AddressLinesTest : public QObject {
    Q_OBJECT

private slots:
    void zeroByte_data();
    void zeroByte();
};

void AddressLinesTest::zeroByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("zeroLine");    // -1: no zero byte
    QTest::addColumn<int>("zeroOffset");  // of the first zero byte

    const auto bytes = [](std::string_view text) {
        return QByteArray(text.data(), qsizetype(text.size()));
    };
    QTest::newRow("none") << bytes("a\r\nb") << QStringList{u"a"_qs, u"b"_qs} << -1 << -1;
    QTest::newRow("first byte") << bytes(std::string_view("\0a", 2)) << QStringList{} << 0 << 0;
    QTest::newRow("inside the first line")
        << bytes(std::string_view("ab\0c\r\nd", 7)) << QStringList{u"ab"_qs} << 0 << 2;
    QTest::newRow("inside the third line") << bytes(std::string_view("a\r\nb\nc\0d", 8))
                                           << QStringList{u"a"_qs, u"b"_qs, u"c"_qs} << 2 << 6;
    QTest::newRow("right after CR LF")
        << bytes(std::string_view("a\r\n\0b", 5)) << QStringList{u"a"_qs} << 1 << 3;
    QTest::newRow("right after a lone CR")
        << bytes(std::string_view("a\r\0\nb", 5)) << QStringList{u"a"_qs} << 1 << 2;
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
    QCOMPARE(split.zero.has_value(), zeroLine >= 0);
    if (split.zero) {
        QCOMPARE(int(split.zero->line), zeroLine);
        QCOMPARE(int(split.zero->offset), zeroOffset);
    }
}

QTEST_GUILESS_MAIN(AddressLinesTest)
#include "tst_addresslines.moc"
