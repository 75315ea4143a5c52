// The program icon files: the .ico for the Windows resources and the PNG for
// the desktop, both written at build time, must show exactly the window icon.
// Qt's own ICO and PNG readers serve as the second opinion on the bytes.

#include "app/IconFile.h"
#include "ui/Pictures.h"
#include "vcl/qt/QtAccess.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

// "" when the images match pixel for pixel, else where and how they differ.
QString pixelDifference(const QImage& actual, const QImage& expected) {
    // Sizes are settled first because the loops below run over the expected image's bounds and
    // read the same positions in the actual one. A null image, which is what a failed decode
    // gives, has size 0x0 and is reported here.
    if (actual.size() != expected.size()) {
        return QStringLiteral("size %1x%2, want %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    // One common format lets a palette image and a 32-bit image of the same picture compare equal,
    // with alpha taking part in the comparison.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < e.height(); ++y) {
        for (int x = 0; x < e.width(); ++x) {
            if (a.pixel(x, y) != e.pixel(x, y)) {
                return QStringLiteral("pixel (%1,%2) is #%3, want #%4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(e.pixel(x, y), 8, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}

QImage decodeIco(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    // Naming the format picks Qt's ICO reader. Bytes it cannot decode give a null image, which
    // pixelDifference() reports as a size mismatch.
    QImageReader reader(&buffer, "ico");
    return reader.read();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so the caller has to check the size before
    // indexing the bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An opaque square picture `size` wide with `colours` distinct colours.
TBitmap stripes(int colours, int size = 32) {
    std::vector<TRgb> palette;
    for (int band = 0; band < colours; ++band) {
        // Red alone keeps the colours distinct for the counts used here: with 17 bands it runs 0,
        // 13, 26 up to 208 without wrapping.
        palette.push_back(rgbOf(static_cast<std::uint8_t>(band * 13 % 256), static_cast<std::uint8_t>(255 - band * 7),
                                static_cast<std::uint8_t>(band * 29 % 256)));
    }
    TBitmap picture(size, size, palette);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The first row alone runs through all the colours, since no row of the table asks for
            // more than 17 and the picture is at least 32 wide. With 17 colours each further row
            // shifts by 32 % 17 = 15 indices; with 16 the stripes are vertical.
            picture.setIndex(x, y, static_cast<std::uint8_t>((x + 32 * y) % colours));
        }
    }
    return picture;
}

}  // namespace

// Lets a TBitmap travel through the test table's QVariant-based columns; it must stand at global
// scope, ahead of addColumn and QFETCH.
Q_DECLARE_METATYPE(TBitmap)

class IconFilesTest : public QObject {
    Q_OBJECT

private slots:
    void builtIcoIsTheWindowIconIn16Colours() {
        const QByteArray bytes = readAll(QStringLiteral(VOLTIRA_ICON_FILE));
        // The 6-byte header and one 16-byte directory entry make 22 bytes, so passing this check
        // also keeps the byte reads below in range.
        QVERIFY2(bytes.size() > 22, VOLTIRA_ICON_FILE " is missing or empty");
        // Directory entry: 32 x 32, 16 colours, 4 bits a pixel.
        QCOMPARE(static_cast<quint8>(bytes[6]), quint8{32});
        QCOMPARE(static_cast<quint8>(bytes[7]), quint8{32});
        QCOMPARE(static_cast<quint8>(bytes[8]), quint8{16});
        QCOMPARE(static_cast<quint8>(bytes[12]), quint8{4});
        const QString difference = pixelDifference(decodeIco(bytes), toQImage(iconPicture()));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void builtPngIsTheWindowIcon() {
        const QImage png(QStringLiteral(VOLTIRA_ICON_PNG));
        QVERIFY2(!png.isNull(), VOLTIRA_ICON_PNG " is missing or unreadable");
        const QString difference = pixelDifference(png, toQImage(iconPicture()));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void iconFileRoundTrip_data() {
        QTest::addColumn<TBitmap>("picture");
        QTest::addColumn<int>("bitsPerPixel");
        QTest::newRow("window icon -> 4-bit palette") << iconPicture() << 4;
        QTest::newRow("one colour -> 4-bit palette") << stripes(1) << 4;
        QTest::newRow("16 colours -> 4-bit palette") << stripes(16) << 4;
        QTest::newRow("17 colours -> 32-bit") << stripes(17) << 32;
        TBitmap seeThrough = stripes(3);
        std::vector<TRgb> palette = seeThrough.palette();
        // stripes(3) uses indices 0 to 2, so this entry becomes index 3 and no copied pixel refers
        // to it.
        palette.push_back(0x00000000u);
        TBitmap withClear(32, 32, palette);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) withClear.setIndex(x, y, seeThrough.index(x, y));
        }
        // One pixel takes the clear entry. Four colours would fit a 4-bit palette, so transparency
        // alone must force 32 bits in this row.
        withClear.setIndex(5, 7, 3);
        QTest::newRow("a transparent pixel -> 32-bit") << withClear << 32;
        QTest::newRow("48x48 of 16 colours -> 4-bit palette") << stripes(16, 48) << 4;
        // A depth of 0 marks a picture for which no file is expected; 257 is one pixel past the
        // widest size allowed.
        QTest::newRow("257 pixels wide -> no icon") << stripes(2, 257) << 0;
    }

    void iconFileRoundTrip() {
        QFETCH(TBitmap, picture);
        QFETCH(int, bitsPerPixel);
        const std::string ico = iconFileBytes(picture);
        if (bitsPerPixel == 0) {
            QVERIFY2(ico.empty(), "a picture wider than 256 pixels gave an icon file");
            return;
        }
        // The length is passed explicitly because icon data contains zero bytes, which would end a
        // C string early.
        const QByteArray bytes(ico.data(), static_cast<qsizetype>(ico.size()));
        QVERIFY(!bytes.isEmpty());
        // Byte 12 is the low byte of the entry's bits per pixel; going through quint8 keeps a
        // signed char from turning negative.
        QCOMPARE(static_cast<int>(static_cast<quint8>(bytes[12])), bitsPerPixel);
        const QString difference = pixelDifference(decodeIco(bytes), toQImage(picture));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

// Runs on a QCoreApplication without a window system, which is enough for work on QImage.
QTEST_GUILESS_MAIN(IconFilesTest)
#include "IconFilesTest.moc"
