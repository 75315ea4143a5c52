/*
 * Encodes a picture as icon file bytes in memory, in one forward pass. The palette scan comes
 * first because its result decides the pixel format, and with it each size that the headers state
 * before any pixel is written. An empty palette is the signal for 32-bit output. The directory
 * entry, bitmap header, colour table, pixel rows and mask are then appended in that fixed order,
 * so the computed sizes must agree with what the later steps append.
 */
#include "app/IconFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kMaxPaletteColours = 16;

// The distinct colours of an opaque `picture`, or an empty list when there
// are more than a 4-bit palette holds or some pixel is not fully opaque.
std::vector<TRgb> smallPalette(const TBitmap& picture) {
    // Colours are kept in the order first met, scanning from the top left; a colour's position
    // here becomes its pixel index in the file.
    std::vector<TRgb> palette;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const TRgb colour = picture.pixel(x, y);
            if (alphaOf(colour) != 0xFF) {
                return {};
            }
            if (std::find(palette.begin(), palette.end(), colour) == palette.end()) {
                // Checked only when a new colour turns up, so exactly 16 distinct colours still
                // pass and the 17th gives up.
                if (palette.size() == kMaxPaletteColours) {
                    return {};
                }
                palette.push_back(colour);
            }
        }
    }
    return palette;
}

// DIB rows are padded to whole 32-bit words: 33 pixels at 1 bit give (33 + 31) / 32 * 4 = 8 bytes.
int rowBytes(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// Little-endian writing into a byte string.
class Bytes {
public:
    // Keeps only the low byte, which lets u16 pass its value unmasked: 0x1234 is written as 34 12.
    void u8(unsigned value) { bytes_.push_back(static_cast<char>(value & 0xFFu)); }
    void u16(unsigned value) {
        u8(value);
        u8(value >> 8);
    }
    void u32(std::uint32_t value) {
        u16(value & 0xFFFFu);
        u16(value >> 16);
    }
    void raw(const std::string& data) { bytes_ += data; }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

}  // namespace

std::string iconFileBytes(const TBitmap& picture) {
    if (picture.isNull() || picture.width() > 256 || picture.height() > 256) {
        return {};
    }
    const int width = picture.width();
    const int height = picture.height();
    const std::vector<TRgb> palette = smallPalette(picture);
    const bool indexed = !palette.empty();
    const int bitsPerPixel = indexed ? 4 : 32;
    const int colourBytes = rowBytes(width, bitsPerPixel) * height;
    const int maskBytes = rowBytes(width, 1) * height;
    // The table has its full 16 entries of 4 bytes even when fewer colours are used.
    const int paletteBytes = indexed ? static_cast<int>(kMaxPaletteColours) * 4 : 0;
    const int imageBytes = 40 + paletteBytes + colourBytes + maskBytes;

    Bytes out;
    // Icon directory with one entry; a size of 256 is written as 0.
    out.u16(0);
    out.u16(1);
    out.u16(1);
    out.u8(static_cast<unsigned>(width) & 0xFFu);
    out.u8(static_cast<unsigned>(height) & 0xFFu);
    out.u8(indexed ? kMaxPaletteColours : 0);
    out.u8(0);
    out.u16(1);
    out.u16(static_cast<unsigned>(bitsPerPixel));
    out.u32(static_cast<std::uint32_t>(imageBytes));
    // The image data starts right after the 6-byte directory and its single 16-byte entry.
    out.u32(6 + 16);

    // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
    out.u32(40);
    out.u32(static_cast<std::uint32_t>(width));
    out.u32(static_cast<std::uint32_t>(2 * height));
    out.u16(1);
    out.u16(static_cast<unsigned>(bitsPerPixel));
    out.u32(0);
    out.u32(static_cast<std::uint32_t>(colourBytes + maskBytes));
    out.u32(0);
    out.u32(0);
    out.u32(indexed ? kMaxPaletteColours : 0);
    out.u32(0);

    if (indexed) {
        for (std::size_t i = 0; i < kMaxPaletteColours; ++i) {
            // Unused entries are filled with zero to keep the table at the size counted in
            // paletteBytes.
            const TRgb colour = i < palette.size() ? palette[i] : 0;
            out.u8(blueOf(colour));
            out.u8(greenOf(colour));
            out.u8(redOf(colour));
            out.u8(0);
        }
    }
    // Rows are stored bottom first, as a positive DIB height demands.
    for (int y = height - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(rowBytes(width, bitsPerPixel)), '\0');
        for (int x = 0; x < width; ++x) {
            const TRgb colour = picture.pixel(x, y);
            const auto column = static_cast<std::size_t>(x);
            if (indexed) {
                // The search always succeeds, since the palette was gathered from these same
                // pixels, and the index fits in 4 bits.
                const auto index =
                    static_cast<unsigned>(std::find(palette.begin(), palette.end(), colour) - palette.begin());
                // The left pixel of each pair takes the high half of the byte: indices 2 and 3
                // pack to 0x23.
                const unsigned shift = x % 2 == 0 ? 4 : 0;
                row[column / 2] = static_cast<char>(static_cast<unsigned char>(row[column / 2]) | (index << shift));
            } else {
                row[4 * column] = static_cast<char>(blueOf(colour));
                row[4 * column + 1] = static_cast<char>(greenOf(colour));
                row[4 * column + 2] = static_cast<char>(redOf(colour));
                row[4 * column + 3] = static_cast<char>(alphaOf(colour));
            }
        }
        out.raw(row);
    }
    // The AND mask: every pixel opaque.
    out.raw(std::string(static_cast<std::size_t>(maskBytes), '\0'));
    return out.take();
}
