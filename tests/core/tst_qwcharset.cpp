// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "core/QwCharset.h"

#include <QtTest>

#include <string>

// Checks how QuakeWorld text bytes turn into Unicode, first one byte at a time and then as whole
// strings, read either through the code page or through the QuakeWorld character set. The
// functions ending in _data fill a table, and Qt Test runs the function of the same stem once per
// row. The string test also feeds text already decoded with the code page back through reread(),
// which must give both readings again.
class QwCharsetTest : public QObject {
    Q_OBJECT

private slots:
    void readings_data();
    void readings();
    void highHalfReadsAsLowHalf();
    void textReadings_data();
    void textReadings();
};

void QwCharsetTest::readings_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("reading");
    const QString dot(QChar(0x2022));
    const struct {
        int byte;
        QString reading;
    } table[] = {
        {0, dot},
        {1, u"#"_qs},
        {4, u"#"_qs},
        {5, dot},
        {6, u"#"_qs},
        {13, u"#"_qs},
        {14, dot},
        {15, dot},
        {16, u"["_qs},
        {17, u"]"_qs},
        {18, u"0"_qs},
        {19, u"1"_qs},
        {26, u"8"_qs},
        {27, u"9"_qs},
        {28, dot},
        {29, u"<"_qs},
        {30, u"="_qs},
        {31, u">"_qs},
        {32, u" "_qs},
        {65, u"A"_qs},
        {92, u"\\"_qs},
        {126, u"~"_qs},
        {127, u"<"_qs},
        // The high half: the same readings, in the second colour.
        {128, dot},
        {129, u"#"_qs},
        {144, u"["_qs},
        {145, u"]"_qs},
        {146, u"0"_qs},
        {155, u"9"_qs},
        {156, dot},
        {157, u"<"_qs},
        {158, u"="_qs},
        {159, u">"_qs},
        {160, u" "_qs},
        {193, u"A"_qs},
        {244, u"t"_qs},
        {254, u"~"_qs},
        {255, u"<"_qs},
    };
    // The decimal byte becomes the row's name, so a failure shows which reading broke.
    for (const auto& row : table)
        QTest::addRow("%d", row.byte) << row.byte << row.reading;
}

void QwCharsetTest::readings()
{
    QFETCH(int, byte);
    QFETCH(QString, reading);
    const auto b = static_cast<unsigned char>(byte);
    QCOMPARE(QString(QwCharset::toUnicode(b)), reading);
}

void QwCharsetTest::highHalfReadsAsLowHalf()
{
    // Compares all 128 pairs, including values the table leaves out, such as 100 with 228. Adding
    // 128 to at most 127 still fits an unsigned char.
    for (int byte = 0; byte < 128; ++byte)
        QCOMPARE(QwCharset::toUnicode(static_cast<unsigned char>(byte + 128)),
                 QwCharset::toUnicode(static_cast<unsigned char>(byte)));
}

void QwCharsetTest::textReadings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QString>("quakeWorld");
    QTest::newRow("plain") << QByteArray("unnamed") << u"unnamed"_qs << u"unnamed"_qs;
    // In the QuakeWorld reading 0x10 and 0x11 are the brackets, 0x1c is the dot, and a high byte
    // reads like itself less 128: 0xf4 is 244, and 244 - 128 = 116, a t.
    QTest::newRow("gold brackets and dots")
        << QByteArray("\x10\xf4\xe8\xe5\x11\x1c\xce\xe5\xd7", 9)
        << QString::fromUtf16(u"\u0010\u00f4\u00e8\u00e5\u0011\u001c\u00ce\u00e5\u00d7")
        << u"[the]\u2022NeW"_qs;
    // 0x87 is 135, which reads like byte 7, a # in QuakeWorld text, while the code page has a
    // double dagger there.
    QTest::newRow("hostname with a high byte")
        << QByteArray("zasadzka (red vs. blue)\x87") << u"zasadzka (red vs. blue)\u2021"_qs
        << u"zasadzka (red vs. blue)#"_qs;
    QTest::newRow("digits and a bar")
        << QByteArray("\x12\x13\x1d\x1e\x1f")
        << QString::fromUtf16(u"\u0012\u0013\u001d\u001e\u001f") << u"01<=>"_qs;
    // The code page leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined: they
    // stay the C1 characters of the same value, so that reread() gets the
    // byte back; 0x91 next to them is a defined quotation mark.
    QTest::newRow("bytes the code page leaves undefined")
        << QByteArray("\x90\x91\x9d\x81\x8d\x8f")
        << QString::fromUtf16(u"\u0090\u2018\u009d\u0081\u008d\u008f") << u"[]<##\u2022"_qs;
    QTest::newRow("empty") << QByteArray() << QString() << QString();
}

void QwCharsetTest::textReadings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, codePage);
    QFETCH(QString, quakeWorld);
    // The view only borrows the memory of bytes, which therefore has to outlive the calls below.
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    QCOMPARE(readServerText(view, TextReading::CodePage), codePage);
    QCOMPARE(readServerText(view, TextReading::QuakeWorld), quakeWorld);
    // One character per byte, with nothing dropped or merged.
    QCOMPARE(QwCharset::toUnicode(view).size(), bytes.size());
    // Text decoded once from the code page reads again in either reading.
    QCOMPARE(reread(codePage, TextReading::QuakeWorld), quakeWorld);
    QCOMPARE(reread(codePage, TextReading::CodePage), codePage);
}

QTEST_APPLESS_MAIN(QwCharsetTest)
#include "tst_qwcharset.moc"
