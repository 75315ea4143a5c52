#include "IconFile.h"

#include <QDataStream>
#include <QIODevice>
#include <QVector>

namespace {

constexpr int kMaxPaletteColours = 16;

// The distinct colours of an opaque `image`, or an empty list when there are
// more than a 4-bit palette holds or some pixel is not fully opaque.
QVector<QRgb> smallPalette(const QImage& image) {
    QVector<QRgb> palette;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = image.pixel(x, y);
            if (qAlpha(colour) != 0xFF) {
                return {};
            }
            if (!palette.contains(colour)) {
                if (palette.size() == kMaxPaletteColours) {
                    return {};
                }
                palette.append(colour);
            }
        }
    }
    return palette;
}

int rowBytes(int width, int bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

}  // namespace

QByteArray iconFileBytes(const QImage& source) {
    if (source.isNull() || source.width() > 256 || source.height() > 256) {
        return {};
    }
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const QVector<QRgb> palette = smallPalette(image);
    const bool indexed = !palette.isEmpty();
    const int bitsPerPixel = indexed ? 4 : 32;
    const int colourBytes = rowBytes(width, bitsPerPixel) * height;
    const int maskBytes = rowBytes(width, 1) * height;
    const int paletteBytes = indexed ? kMaxPaletteColours * 4 : 0;
    const int imageBytes = 40 + paletteBytes + colourBytes + maskBytes;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);

    // Icon directory with one entry; a size of 256 is written as 0.
    out << quint16(0) << quint16(1) << quint16(1);
    out << quint8(width & 0xFF) << quint8(height & 0xFF) << quint8(indexed ? kMaxPaletteColours : 0)
        << quint8(0) << quint16(1) << quint16(bitsPerPixel) << quint32(imageBytes) << quint32(6 + 16);

    // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
    out << quint32(40) << qint32(width) << qint32(2 * height) << quint16(1) << quint16(bitsPerPixel)
        << quint32(0) << quint32(colourBytes + maskBytes) << qint32(0) << qint32(0)
        << quint32(indexed ? kMaxPaletteColours : 0) << quint32(0);

    if (indexed) {
        for (int i = 0; i < kMaxPaletteColours; ++i) {
            const QRgb colour = i < palette.size() ? palette[i] : 0;
            out << quint8(qBlue(colour)) << quint8(qGreen(colour)) << quint8(qRed(colour)) << quint8(0);
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(rowBytes(width, bitsPerPixel), '\0');
        for (int x = 0; x < width; ++x) {
            const QRgb colour = image.pixel(x, y);
            if (indexed) {
                const auto index = static_cast<unsigned>(palette.indexOf(colour));
                const int shift = x % 2 == 0 ? 4 : 0;
                row[x / 2] = static_cast<char>(static_cast<unsigned char>(row[x / 2]) | (index << shift));
            } else {
                row[4 * x] = static_cast<char>(qBlue(colour));
                row[4 * x + 1] = static_cast<char>(qGreen(colour));
                row[4 * x + 2] = static_cast<char>(qRed(colour));
                row[4 * x + 3] = static_cast<char>(qAlpha(colour));
            }
        }
        out.writeRawData(row.constData(), static_cast<int>(row.size()));
    }
    // The AND mask: every pixel opaque.
    const QByteArray mask(maskBytes, '\0');
    out.writeRawData(mask.constData(), maskBytes);
    return bytes;
}
