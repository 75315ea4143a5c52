// The Windows resources of the Voltira executable, compiled from
// app/Voltira.rc with the MinGW resource compiler and read back byte by byte:
// the version record that Explorer shows under Properties > Details, and the
// program icon.

#include "ResourceFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs a command through the shell and returns everything it printed. The added 2>&1 folds the
// error stream into the same pipe, so compiler messages reach the caller. On POSIX the status is
// the raw one from pclose, where an exit code of 1 reads as 256, so callers should only test it
// against zero. If no pipe opens, it is -1.
std::string runCapturingOutput(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        *status = -1;
        return "popen failed";
    }
    std::array<char, 512> buffer{};
    // fgets takes at most 511 characters at a time, so a longer line arrives in pieces that are
    // joined here. Reading to the end before pclose lets the command finish writing.
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        output += buffer.data();
    }
    *status = pclose(pipe);
    return output;
}

// Lays each word out low byte first, as resources store them: {0x0409, 0x04E4} becomes 09 04 E4
// 04.
std::vector<std::uint8_t> bytesOfWords(std::initializer_list<std::uint16_t> words) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t w : words) {
        bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return bytes;
}

// Reads four bytes, lowest first: BD 04 EF FE gives 0xFEEF04BD. Each byte is widened to unsigned
// before its shift, since a top byte of 0x80 or more does not fit a signed int at bit 24. An
// offset too near the end throws from at(), which fails the test.
std::uint32_t dwordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes.at(offset)) | static_cast<std::uint32_t>(bytes.at(offset + 1)) << 8 |
           static_cast<std::uint32_t>(bytes.at(offset + 2)) << 16 |
           static_cast<std::uint32_t>(bytes.at(offset + 3)) << 24;
}

std::uint16_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

// Gives the first child with this key, or null. The pointer leads into node.children, so the
// caller must keep the node alive and unchanged, as the tests do with their local root.
const VersionNode* childWithKey(const VersionNode& node, const std::u16string& key) {
    for (const VersionNode& child : node.children) {
        if (child.key == key) {
            return &child;
        }
    }
    return nullptr;
}

// Compiles the resource script once for the whole suite.
class VersionRecord : public ::testing::Test {
protected:
    // googletest calls this before the first test of the suite. Problems are stored in failure_
    // instead of asserted here, and SetUp then reports them for each test. Clearing both members
    // first gives a repeated run a fresh start.
    static void SetUpTestSuite() {
        resources_.reset();
        failure_.clear();
        const std::string resFile = VOLTIRA_TEST_BINARY_DIR "/Voltira.res";
        // Without this, a result left by an earlier run could be read as if the compiler had just
        // written it.
        std::remove(resFile.c_str());
        // The quotes keep paths with spaces whole in the shell. The option -O res asks for a
        // binary .res file instead of an object file.
        const std::string command = std::string("\"") + VOLTIRA_WINDRES + "\" --preprocessor=\"" + VOLTIRA_CPP +
                                    "\" -O res -i \"" + VOLTIRA_RC_FILE + "\" -o \"" + resFile + "\"";
        int status = 0;
        const std::string output = runCapturingOutput(command, &status);
        if (status != 0) {
            failure_ = "resource compiler failed (status " + std::to_string(status) + "): " + command + "\n" + output;
            return;
        }
        try {
            // An exception from reading or parsing leaves resources_ empty, and its message ends
            // up in failure_.
            resources_ = parseResourceFile(readBinaryFile(resFile));
        } catch (const std::exception& error) {
            failure_ = std::string("cannot read ") + resFile + ": " + error.what();
        }
    }

    // A fatal failure here skips the test body, which is why ofType and the tests may dereference
    // resources_ without checking it.
    void SetUp() override { ASSERT_TRUE(resources_.has_value()) << failure_; }

    // Returns pointers into resources_, in file order, valid until the suite is set up again.
    // Resources whose type is a string are passed over.
    std::vector<const Resource*> ofType(std::uint16_t type) const {
        std::vector<const Resource*> found;
        for (const Resource& r : *resources_) {
            if (r.type.isOrdinal && r.type.ordinal == type) {
                found.push_back(&r);
            }
        }
        return found;
    }

    // ASSERT macros need a function returning void, so a wrong count is recorded with ADD_FAILURE
    // and an empty node returned. The caller's own checks then fail on that node.
    VersionNode versionInfo() const {
        const auto versions = ofType(kResourceVersion);
        if (versions.size() != 1) {
            ADD_FAILURE() << "expected one version resource, found " << versions.size();
            return {};
        }
        return parseVersionNode(versions.front()->data);
    }

    // Static because each test gets its own fixture object, while the compiled result has to
    // outlive them all.
    static std::optional<std::vector<Resource>> resources_;
    static std::string failure_;
};

std::optional<std::vector<Resource>> VersionRecord::resources_;
std::string VersionRecord::failure_;

TEST_F(VersionRecord, IsOneResourceNumberedOneUnderLanguage1049) {
    const auto versions = ofType(kResourceVersion);
    ASSERT_EQ(versions.size(), 1u);
    const Resource& version = *versions.front();
    EXPECT_TRUE(version.name.isOrdinal) << "name " << version.name.describe();
    EXPECT_EQ(version.name.ordinal, 1);
    // 1049 is 0x0419, the Windows identifier for Russian. It is the language the resource is filed
    // under, separate from the 0x0409 named inside the record.
    EXPECT_EQ(version.language, 1049) << "language 0x" << std::hex << version.language;
}

TEST_F(VersionRecord, RootIsVsVersionInfoWithFixedPart) {
    const VersionNode root = versionInfo();
    EXPECT_EQ(toUtf8(root.key), "VS_VERSION_INFO");
    EXPECT_EQ(root.type, 0);
    ASSERT_EQ(root.valueLength, 52) << "VS_FIXEDFILEINFO is 13 DWORDs";
    // Guards the table below, whose last field starts at byte 48 and ends at 52.
    ASSERT_EQ(root.value.size(), 52u);

    struct Field {
        const char* name;
        std::size_t offset;
        std::uint32_t expected;
    };
    // Versions are packed with the major number in the high word and the minor in the low one, so
    // 2.3 is 0x00020003.
    const Field fields[] = {
        {"dwSignature", 0, 0xFEEF04BD},
        {"dwStrucVersion", 4, 0x00010000},
        {"dwFileVersionMS (2.3)", 8, 0x00020003},
        {"dwFileVersionLS (0.0)", 12, 0x00000000},
        {"dwProductVersionMS (2.3)", 16, 0x00020003},
        {"dwProductVersionLS (0.0)", 20, 0x00000000},
        {"dwFileFlagsMask", 24, 0x3F},
        {"dwFileFlags", 28, 0},
        {"dwFileOS (32-bit Windows)", 32, 0x4},
        {"dwFileType (application)", 36, 0x1},
        {"dwFileSubtype", 40, 0},
        {"dwFileDateMS", 44, 0},
        {"dwFileDateLS", 48, 0},
    };
    for (const Field& field : fields) {
        EXPECT_EQ(dwordAt(root.value, field.offset), field.expected)
            << field.name << ": got 0x" << std::hex << dwordAt(root.value, field.offset) << ", want 0x"
            << field.expected;
    }
}

TEST_F(VersionRecord, HasStringFileInfoThenVarFileInfo) {
    const VersionNode root = versionInfo();
    // Comparing the collected list as a whole catches a missing, extra, repeated or misplaced
    // block at once.
    std::vector<std::string> keys;
    for (const VersionNode& child : root.children) {
        keys.push_back(toUtf8(child.key));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"StringFileInfo", "VarFileInfo"}));
}

TEST_F(VersionRecord, StringTableIsUsEnglishCodePage1252WithKeysInOrder) {
    const VersionNode root = versionInfo();
    const VersionNode* info = childWithKey(root, u"StringFileInfo");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->children.size(), 1u) << "one string table";
    const VersionNode& table = info->children.front();
    // Eight hex digits: language 0x0409, then code page 0x04E4, which is 1252. The Translation
    // value has to name the same pair for readers to find this table.
    EXPECT_EQ(toUtf8(table.key), "040904E4");

    // Order and spelling are compared exactly, including the final period that ProductVersion has
    // and FileVersion lacks.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"CompanyName", "Voltira developers"},
        {"FileDescription", "Voltira"},
        {"FileVersion", "2.3.0.0"},
        {"InternalName", "Voltira"},
        {"LegalCopyright", "Voltira developers"},
        {"LegalTrademarks", "Voltira"},
        {"OriginalFilename", "Voltira"},
        {"ProductName", "Voltira"},
        {"ProductVersion", "2.3.0.0."},
        {"Comments", ""},
    };
    std::vector<std::pair<std::string, std::string>> actual;
    for (const VersionNode& entry : table.children) {
        actual.emplace_back(toUtf8(entry.key), toUtf8(entry.text()));
        // Type 1 marks text, whose length is counted in UTF-16 units; "Voltira" therefore has a
        // length of 8.
        EXPECT_EQ(entry.type, 1) << toUtf8(entry.key) << " should be a text value";
        // Text values carry their terminating zero, so even the empty Comments
        // has a value of one character.
        EXPECT_EQ(entry.valueLength, entry.text().size() + 1)
            << toUtf8(entry.key) << ": value length in characters, zero included";
        // With an empty value, size() - 2 below would wrap around to a huge offset.
        ASSERT_FALSE(entry.value.empty()) << toUtf8(entry.key);
        EXPECT_EQ(wordAt(entry.value, entry.value.size() - 2), 0) << toUtf8(entry.key) << " is not zero-terminated";
    }
    EXPECT_EQ(actual, expected);
}

TEST_F(VersionRecord, TranslationIsEnglishUsWithCodePage1252) {
    const VersionNode root = versionInfo();
    const VersionNode* vars = childWithKey(root, u"VarFileInfo");
    ASSERT_NE(vars, nullptr);
    ASSERT_EQ(vars->children.size(), 1u);
    const VersionNode& translation = vars->children.front();
    EXPECT_EQ(toUtf8(translation.key), "Translation");
    EXPECT_EQ(translation.type, 0) << "binary value";
    // Comparing the whole vector also proves that there is exactly one language and code page
    // pair, four bytes long.
    EXPECT_EQ(translation.value, bytesOfWords({0x0409, 0x04E4}));
}

}  // namespace

namespace {

// The icon file gives each image a 16-byte directory entry; the compiled
// icon group repeats the first 12 bytes of it followed by the resource
// number of an icon resource that holds the image bytes themselves.
TEST_F(VersionRecord, IconGroupHoldsTheImagesOfTheIconFile) {
    const std::vector<std::uint8_t> iconFile = readBinaryFile(VOLTIRA_ICON_FILE);
    // The header is three words, with the image count in the last one, at byte 4.
    ASSERT_GE(iconFile.size(), 6u);
    const std::uint16_t imageCount = wordAt(iconFile, 4);
    // With no images the loop below would check nothing and still pass.
    ASSERT_GE(imageCount, 1);

    const auto groups = ofType(kResourceGroupIcon);
    ASSERT_EQ(groups.size(), 1u);
    const Resource& group = *groups.front();
    EXPECT_EQ(group.name.describe(), "MAINICON");
    // Three images, for example, need 6 + 42 = 48 bytes. The match also keeps the group iterators
    // below within the data.
    ASSERT_EQ(group.data.size(), 6u + 14u * imageCount);
    EXPECT_EQ(wordAt(group.data, 0), 0);
    EXPECT_EQ(wordAt(group.data, 2), 1) << "resource type: icon";
    EXPECT_EQ(wordAt(group.data, 4), imageCount);

    const auto icons = ofType(kResourceIcon);
    ASSERT_EQ(icons.size(), imageCount);
    for (std::uint16_t i = 0; i < imageCount; ++i) {
        // The two strides differ because an entry ends in a 32-bit file offset here and in a
        // 16-bit resource number in the group. Image 1 starts at byte 22 of the file and byte 20
        // of the group.
        const std::size_t fileEntry = 6u + 16u * i;
        const std::size_t groupEntry = 6u + 14u * i;
        const std::vector<std::uint8_t> fileHead(iconFile.begin() + static_cast<std::ptrdiff_t>(fileEntry),
                                                 iconFile.begin() + static_cast<std::ptrdiff_t>(fileEntry + 12));
        const std::vector<std::uint8_t> groupHead(group.data.begin() + static_cast<std::ptrdiff_t>(groupEntry),
                                                  group.data.begin() + static_cast<std::ptrdiff_t>(groupEntry + 12));
        EXPECT_EQ(groupHead, fileHead) << "directory entry of image " << i;

        const std::uint16_t iconNumber = wordAt(group.data, groupEntry + 12);
        const Resource* icon = nullptr;
        for (const Resource* candidate : icons) {
            if (candidate->name.isOrdinal && candidate->name.ordinal == iconNumber) {
                icon = candidate;
            }
        }
        ASSERT_NE(icon, nullptr) << "no icon resource #" << iconNumber;
        const std::uint32_t size = dwordAt(iconFile, fileEntry + 8);
        const std::uint32_t offset = dwordAt(iconFile, fileEntry + 12);
        // Widening the offset first means that, with a 64-bit size_t, the sum cannot wrap at 32
        // bits. This must hold before the iterators below are formed.
        ASSERT_LE(std::size_t{offset} + size, iconFile.size());
        const std::vector<std::uint8_t> image(iconFile.begin() + offset, iconFile.begin() + offset + size);
        EXPECT_EQ(icon->data, image) << "image bytes of icon resource #" << iconNumber;
    }
}

}  // namespace
