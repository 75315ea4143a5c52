#pragma once
// A reader for compiled Windows resource files (.res): the sequence of
// RESOURCEHEADER records that rc.exe and windres write, and the tree of
// VS_VERSIONINFO nodes inside a version resource. Only what the tests of the
// executable's resources need.

#include <cstdint>
#include <string>
#include <vector>

// A resource type or name: either a 16-bit ordinal or a string.
struct ResourceId {
    bool isOrdinal = true;
    std::uint16_t ordinal = 0;
    std::u16string text;

    std::string describe() const;
};

struct Resource {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0;
    std::uint16_t memoryFlags = 0;
    std::vector<std::uint8_t> data;
};

// Ordinal resource types.
inline constexpr std::uint16_t kResourceIcon = 3;        // RT_ICON
inline constexpr std::uint16_t kResourceGroupIcon = 14;  // RT_GROUP_ICON
inline constexpr std::uint16_t kResourceVersion = 16;    // RT_VERSION

// Splits a .res image into its resources, skipping the empty record that
// opens every .res file. Throws std::runtime_error on a malformed image.
std::vector<Resource> parseResourceFile(const std::vector<std::uint8_t>& image);

// One node of a version resource: VS_VERSIONINFO, StringFileInfo,
// StringTable, String, VarFileInfo or Var.
struct VersionNode {
    std::uint16_t length = 0;       // wLength: bytes of the node with its children
    std::uint16_t valueLength = 0;  // wValueLength: WORDs for text, bytes for binary
    std::uint16_t type = 0;         // wType: 1 text, 0 binary
    std::u16string key;
    std::vector<std::uint8_t> value;  // the raw value bytes
    std::vector<VersionNode> children;

    // The value of a text node without its terminating zero.
    std::u16string text() const;
};

// Reads the VS_VERSIONINFO node that fills a version resource.
// Throws std::runtime_error when a length or an alignment is wrong.
VersionNode parseVersionNode(const std::vector<std::uint8_t>& data);

std::string toUtf8(const std::u16string& text);
std::vector<std::uint8_t> readBinaryFile(const std::string& path);
