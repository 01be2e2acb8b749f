// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/IntegerText.h"

#include <QTest>

class IntegerTextTest : public QObject {
    Q_OBJECT

private slots:
    void converts_data();
    void converts();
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
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1) << true << true;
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

QTEST_APPLESS_MAIN(IntegerTextTest)
#include "tst_integertext.moc"
