// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/IntegerText.h"

#include <QTest>

// Checks two ways of reading an integer from text against tables of inputs. convertInteger is
// lenient: it takes what it can from the front and reports through two flags whether it found
// digits and whether it used up the text. decimalInteger is strict: it gives a number only when
// the whole text is a decimal one that fits 32 bits. Qt Test calls each _data slot first and then
// the slot of the same name once for each row, so the columns declared there must match the QFETCH
// lines in name and type.
class IntegerTextTest : public QObject {
    Q_OBJECT

private slots:
    void converts_data();
    void converts();
    void decimalIntegers_data();
    void decimalIntegers();
};

void IntegerTextTest::converts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("hasDigits");
    QTest::addColumn<bool>("complete");

    QTest::newRow("decimal") << QByteArray("16") << 16 << true << true;
    QTest::newRow("leading spaces") << QByteArray("   16") << 16 << true << true;
    QTest::newRow("plus sign") << QByteArray("+16") << 16 << true << true;
    QTest::newRow("minus sign") << QByteArray("-5") << -5 << true << true;
    QTest::newRow("hexadecimal") << QByteArray("$1f") << 31 << true << true;
    QTest::newRow("signed hexadecimal") << QByteArray(" -$1F") << -31 << true << true;
    // Hexadecimal digits are taken as a bit pattern, not as a magnitude: eight F digits set all 32
    // bits, which reads as -1, whereas a decimal text above 2147483647 is cut short.
    QTest::newRow("hex pattern of 32 bits") << QByteArray("$FFFFFFFF") << -1 << true << true;
    QTest::newRow("letter after digits") << QByteArray("16x") << 16 << true << false;
    QTest::newRow("trailing space") << QByteArray("16 ") << 16 << true << false;
    QTest::newRow("letters only") << QByteArray("abc") << 0 << false << false;
    QTest::newRow("hex letters without $") << QByteArray("ff") << 0 << false << false;
    QTest::newRow("empty") << QByteArray("") << 0 << false << false;
    QTest::newRow("sign only") << QByteArray("-") << 0 << false << false;
    QTest::newRow("$ only") << QByteArray("$") << 0 << false << false;
    QTest::newRow("space inside") << QByteArray("1 6") << 1 << true << false;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647 << true << true;
    // 2147483648 does not fit an int, so negating that literal would give a wider type than the
    // column holds; subtracting 1 from -2147483647 stays within int.
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1) << true << true;
    // The digit that would overflow is dropped, and the value is not clamped: 214748364 * 10 + 8
    // is one more than the largest int, so the 8 stays unread and complete is false.
    QTest::newRow("overflow keeps the digits before")
        << QByteArray("2147483648") << 214748364 << true << false;
    QTest::newRow("long overflow")
        << QByteArray("99999999999999999999") << 999999999 << true << false;
    QTest::newRow("negative overflow") << QByteArray("-2147483649") << -214748364 << true << false;
    QTest::newRow("hex overflow") << QByteArray("$123456789") << 0x12345678 << true << false;
}

void IntegerTextTest::converts()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QFETCH(bool, hasDigits);
    QFETCH(bool, complete);

    const IntegerText result = convertInteger({text.constData(), std::size_t(text.size())});
    QCOMPARE(result.value, value);
    QCOMPARE(result.hasDigits, hasDigits);
    QCOMPARE(result.complete, complete);
}

void IntegerTextTest::decimalIntegers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<int>("value");

    QTest::newRow("decimal") << QByteArray("16") << true << 16;
    QTest::newRow("plus sign") << QByteArray("+16") << true << 16;
    QTest::newRow("minus sign") << QByteArray("-5") << true << -5;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
    QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
    QTest::newRow("smallest") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
    QTest::newRow("one above") << QByteArray("2147483648") << false << 0;
    QTest::newRow("one below") << QByteArray("-2147483649") << false << 0;
    // In 32 bits this value wraps around to 0, so a check of the wrapped result alone would not
    // notice the overflow.
    QTest::newRow("2 to the 32") << QByteArray("4294967296") << false << 0;
    QTest::newRow("hexadecimal") << QByteArray("$1f") << false << 0;
    QTest::newRow("leading space") << QByteArray(" 16") << false << 0;
    QTest::newRow("trailing space") << QByteArray("16 ") << false << 0;
    QTest::newRow("letter after digits") << QByteArray("16x") << false << 0;
    QTest::newRow("exponent") << QByteArray("1e3") << false << 0;
    QTest::newRow("two signs") << QByteArray("+-5") << false << 0;
    QTest::newRow("sign only") << QByteArray("+") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
}

void IntegerTextTest::decimalIntegers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, isNumber);
    QFETCH(int, value);
    const std::optional<std::int32_t> number =
        decimalInteger({text.constData(), std::size_t(text.size())});
    QCOMPARE(number.has_value(), isNumber);
    // Rejected rows carry 0 to match value_or; the check before this one is what tells a rejected
    // text from a real 0.
    QCOMPARE(number.value_or(0), value);
}

QTEST_APPLESS_MAIN(IntegerTextTest)
#include "tst_integertext.moc"
