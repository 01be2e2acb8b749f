// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "pictures/Pictures.h"

#include <QtTest>

// Looks up built-in pictures by name through Pictures::load and checks what comes back, then
// checks that a name without a picture gives a null pixmap. Qt Test pairs builtIn with
// builtIn_data by the suffix and runs it once per row, so a new picture needs only a new row with
// its name, size and frame count.
class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void builtIn_data();
    void builtIn();
    void unknownNameGivesNoPicture();
};

void PicturesTest::builtIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("frames");  // equal images side by side

    QTest::newRow("Info button: normal, disabled") << "BitBtn1" << QSize(32, 16) << 2;
    QTest::newRow("list button: normal, disabled, pressed") << "BitBtn2" << QSize(48, 16) << 3;
    QTest::newRow("main window picture") << "Image1" << QSize(20, 8) << 1;
    QTest::newRow("About, left") << "About1" << QSize(32, 32) << 1;
    QTest::newRow("About, middle") << "About2" << QSize(32, 32) << 1;
    QTest::newRow("About, right") << "About3" << QSize(32, 32) << 1;
    QTest::newRow("window icon") << "brannix" << QSize(32, 32) << 1;
}

// Every frame is drawn (it has opaque pixels and clear ones) and differs
// from the others, so a strip cut in the wrong place or a copied frame shows.
void PicturesTest::builtIn()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, frames);

    const QPixmap pixmap = Pictures::load(name);
    QVERIFY2(!pixmap.isNull(), qPrintable(name));
    QCOMPARE(pixmap.size(), size);
    QVERIFY(pixmap.hasAlphaChannel());

    const QImage picture = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // The width must divide evenly by the frame count: 48 / 3 gives frames of 16 pixels starting
    // at x = 0, 16 and 32.
    const int frameWidth = size.width() / frames;
    QList<QImage> seen;
    for (int f = 0; f < frames; ++f) {
        const QImage frame = picture.copy(f * frameWidth, 0, frameWidth, size.height());
        int opaque = 0;
        int clear = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const int alpha = qAlpha(frame.pixel(x, y));
                opaque += alpha == 255;
                clear += alpha == 0;
            }
        // At least an eighth of the frame must be fully opaque, 32 of 256 pixels for a 16x16
        // frame. Half-transparent pixels count neither here nor as clear.
        QVERIFY2(opaque >= frame.width() * frame.height() / 8, qPrintable(QString::number(f)));
        QVERIFY2(clear > 0, qPrintable(QString::number(f)));
        // Compares with each earlier frame, so a third frame that repeats the first fails too.
        for (const QImage& earlier : seen)
            QVERIFY(frame != earlier);
        seen << frame;
    }
}

void PicturesTest::unknownNameGivesNoPicture()
{
    QVERIFY(Pictures::load(QStringLiteral("NoSuchPicture")).isNull());
    QVERIFY(Pictures::load(QString()).isNull());
}

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
