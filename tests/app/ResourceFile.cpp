/*
 * Turns the bytes of a compiled resource file into a flat list of resources, and the bytes of a
 * version resource into a tree of nodes. Both parsers read through a bounds-checked little-endian
 * cursor, so data that ends early surfaces as std::runtime_error. The list is built by walking the
 * records one after another, the tree by recursion over byte offsets into one shared buffer. A
 * caller loads the file, splits it, then hands the data of a version resource to the node parser.
 */
#include "ResourceFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// A forward cursor over the bytes from begin to end. It keeps a reference, so the vector must
// outlive it. Reads check the remaining length before touching a byte; alignFrom() moves without a
// check and leaves it to the next read to throw.
class Reader {
public:
    Reader(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), pos_(begin), end_(end) {}

    std::size_t position() const { return pos_; }
    bool atEnd() const { return pos_ >= end_; }

    std::uint16_t word() {
        need(2);
        // The low byte comes first: 34 12 in the file gives 0x1234.
        const auto value = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return value;
    }

    std::uint32_t dword() {
        // Two statements fix the order of the reads; inside one expression the compiler could call
        // word() for the high half first.
        const std::uint32_t low = word();
        const std::uint32_t high = word();
        return low | (high << 16);
    }

    std::u16string zeroEndedText() {
        std::u16string text;
        // The terminator is consumed but not stored. Without one, the loop runs to the end of the
        // data and word() throws.
        for (std::uint16_t c = word(); c != 0; c = word()) {
            text.push_back(static_cast<char16_t>(c));
        }
        return text;
    }

    // A type or name field: 0xFFFF then an ordinal, or a zero-ended string.
    ResourceId id() {
        ResourceId result;
        // Peeks without moving, because in the string case these two bytes are the first character
        // and zeroEndedText() has to read them again.
        need(2);
        if (bytes_[pos_] == 0xFF && bytes_[pos_ + 1] == 0xFF) {
            word();
            result.ordinal = word();
        } else {
            result.isOrdinal = false;
            result.text = zeroEndedText();
        }
        return result;
    }

    std::vector<std::uint8_t> take(std::size_t count) {
        need(count);
        std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                      bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + count));
        pos_ += count;
        return out;
    }

    // Moves to the next multiple of four counted from `origin`.
    void alignFrom(std::size_t origin) {
        // Takes at most three steps. From origin 4, position 18 is 14 bytes in and moves on to 20,
        // 16 bytes in.
        while ((pos_ - origin) % 4 != 0) {
            ++pos_;
        }
    }

private:
    void need(std::size_t count) const {
        if (pos_ + count > end_) {
            throw std::runtime_error("resource data ends at byte " + std::to_string(end_) + ", needed " +
                                     std::to_string(count) + " more from byte " + std::to_string(pos_));
        }
    }

    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_;
    std::size_t end_;
};

// Reads the node at `begin` and, by recursion, its children. `begin` is a multiple of four, since
// the root starts at 0 and the loop below aligns each child, so aligning from 0 suits every node.
VersionNode readVersionNode(const std::vector<std::uint8_t>& data, std::size_t begin) {
    Reader reader(data, begin, data.size());
    VersionNode node;
    node.length = reader.word();
    node.valueLength = reader.word();
    node.type = reader.word();
    node.key = reader.zeroEndedText();
    const std::size_t end = begin + node.length;
    // Six bytes are the three words just read. Refusing less also guarantees that each child moves
    // the loop below forward, so it ends.
    if (node.length < 6 || end > data.size()) {
        throw std::runtime_error("version node \"" + toUtf8(node.key) + "\" at byte " + std::to_string(begin) +
                                 " has length " + std::to_string(node.length) + ", beyond the resource");
    }
    reader.alignFrom(0);
    // Text values are counted in 16-bit units and others in bytes: a text node with valueLength 7
    // takes 14 bytes.
    const std::size_t valueBytes = node.type == 1 ? 2u * node.valueLength : node.valueLength;
    node.value = reader.take(valueBytes);
    reader.alignFrom(0);
    std::size_t next = reader.position();
    while (next < end) {
        VersionNode child = readVersionNode(data, next);
        next += child.length;
        // A child's length leaves out the padding after it. A child at 40 of length 30 ends at 70
        // and the next starts at 72, but if the parent ends at 70 the walk stops there.
        while (next % 4 != 0 && next < end) {
            ++next;
        }
        node.children.push_back(std::move(child));
    }
    return node;
}

}  // namespace

std::string ResourceId::describe() const { return isOrdinal ? "#" + std::to_string(ordinal) : toUtf8(text); }

std::u16string VersionNode::text() const {
    std::u16string out;
    // Writing the test as i + 1 < size avoids wrap-around on an empty value and ignores an odd
    // last byte.
    for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
        out.push_back(static_cast<char16_t>(value[i] | (value[i + 1] << 8)));
    }
    if (!out.empty() && out.back() == u'\0') {
        out.pop_back();
    }
    return out;
}

std::vector<Resource> parseResourceFile(const std::vector<std::uint8_t>& image) {
    std::vector<Resource> resources;
    std::size_t pos = 0;
    while (pos < image.size()) {
        Reader header(image, pos, image.size());
        const std::uint32_t dataSize = header.dword();
        const std::uint32_t headerSize = header.dword();
        Resource resource;
        resource.type = header.id();
        resource.name = header.id();
        // Type and name vary in length, so the fixed fields after them start at the next multiple
        // of four from the record's start.
        header.alignFrom(pos);
        header.dword();  // DataVersion
        resource.memoryFlags = header.word();
        resource.language = header.word();
        header.dword();  // Version
        header.dword();  // Characteristics
        // With two ordinals the fields take 8 + 4 + 4 + 16 = 32 bytes. A different declared size
        // would put the data at the wrong offset.
        if (header.position() != pos + headerSize) {
            throw std::runtime_error("resource header at byte " + std::to_string(pos) + " declares " +
                                     std::to_string(headerSize) + " bytes but its fields take " +
                                     std::to_string(header.position() - pos));
        }
        Reader body(image, pos + headerSize, image.size());
        resource.data = body.take(dataSize);
        pos += headerSize + dataSize;
        // dataSize excludes padding: 5 bytes after a 32-byte header end at 37, and the next record
        // starts at 40. Stepping past the end of the image after the last record just ends the
        // loop.
        while (pos % 4 != 0) {
            ++pos;
        }
        // The first record of a .res file is an empty marker (type 0, name 0).
        const bool marker = dataSize == 0 && resource.type.isOrdinal && resource.type.ordinal == 0 &&
                            resource.name.isOrdinal && resource.name.ordinal == 0;
        if (!marker) {
            resources.push_back(std::move(resource));
        }
    }
    return resources;
}

VersionNode parseVersionNode(const std::vector<std::uint8_t>& data) {
    VersionNode root = readVersionNode(data, 0);
    // The resource may be padded to a multiple of four beyond the root's length: a root of 746
    // bytes is accepted in 746 or 748.
    if (root.length != data.size() && (root.length + 3u) / 4u * 4u != data.size()) {
        throw std::runtime_error("VS_VERSIONINFO says " + std::to_string(root.length) + " bytes, the resource holds " +
                                 std::to_string(data.size()));
    }
    return root;
}

std::string toUtf8(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        // One, two or three bytes by range: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::vector<std::uint8_t> readBinaryFile(const std::string& path) {
    // Binary mode prevents newline translation, which would shift the offsets the parsers rely on.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
