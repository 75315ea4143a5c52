// writeFileAtomically: the plot file is replaced whole or not at all.

#include "cli/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file. An expected
// result of "" therefore needs names() beside it to show that the file exists.
std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The stream closes, and so flushes, when the function returns. The bytes are in the file before
// the code under test looks at it.
void putFile(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test a folder of its own. The random suffix keeps test processes running side by side
// apart, so names() sees only what the test and the code under test put there.
class AtomicFile : public testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("voltira-atomic-" + std::to_string(random()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The error_code overload does not throw on a failed removal, so a folder that cannot be
        // cleaned up does not fail a test that passed.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The names in the folder: a failed or finished write leaves no
    // temporary file behind.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            found.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order. Sorted names can be compared with a literal
        // list.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path folder_;
};

struct WriteCase {
    const char* name;
    std::optional<std::string> old;  // the file before, if there is one
    std::string bytes;
};

// GoogleTest finds this by its name and signature and prints the row's name in failure messages,
// instead of a dump of the structure's bytes.
void PrintTo(const WriteCase& row, std::ostream* os) { *os << row.name; }

class AtomicWrite : public AtomicFile, public testing::WithParamInterface<WriteCase> {};

TEST_P(AtomicWrite, FileHoldsExactlyTheNewBytes) {
    const WriteCase& row = GetParam();
    const fs::path path = folder_ / "design.svg";
    // A row with nullopt starts with no file at all, which is a different case from an old file
    // that is empty.
    if (row.old) putFile(path, *row.old);
    writeFileAtomically(path.string(), row.bytes);
    // The comparison covers the length and any NUL. The BytesAsTheyAre row has ten bytes with a
    // NUL as the seventh, and its explicit length keeps the literal from ending there.
    EXPECT_EQ(contents(path), row.bytes);
    EXPECT_EQ(names(), std::vector<std::string>{"design.svg"});
}

// clang-format off
const WriteCase kWriteCases[] = {
    {"NewFile", std::nullopt, "<svg/>\n"},
    {"ReplacesALongerOldFile", std::string(10000, 'o'), "<svg/>\n"},
    {"ReplacesAShorterOldFile", std::string("old"), std::string(300000, 'n')},
    {"EmptyBytesEmptyTheFile", std::string("old"), ""},
    // Written in binary: no "\r" added before "\n" on Windows, NUL kept.
    {"BytesAsTheyAre", std::nullopt, std::string("a\nb\r\nc\0d\x1a" "e", 10)},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, AtomicWrite, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<WriteCase>& row) { return row.param.name; });

TEST_F(AtomicFile, MissingFolderThrowsAndCreatesNothing) {
    const fs::path path = folder_ / "no such folder" / "design.svg";
    try {
        writeFileAtomically(path.string(), "<svg/>");
        ADD_FAILURE() << "no error for " << path;
    } catch (const std::system_error& error) {
        // Comparing with std::errc goes by the meaning of the code, so an error from the system
        // category matches as well as one from the generic category.
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory) << error.what();
    }
    // An empty list shows two things: the missing folder was not created on the way, and no
    // temporary file was put in the parent.
    EXPECT_TRUE(names().empty());
}

TEST_F(AtomicFile, FolderInTheWayStaysAndNothingIsLeft) {
    const fs::path path = folder_ / "design.svg";
    fs::create_directory(path);
    // The file inside makes a loss visible: a folder removed and created again would pass
    // is_directory() but not the check of "kept".
    putFile(path / "inside", "kept");
    EXPECT_THROW(writeFileAtomically(path.string(), "<svg/>"), std::system_error);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(contents(path / "inside"), "kept");
    EXPECT_EQ(names(), std::vector<std::string>{"design.svg"});
}

#ifndef _WIN32

// The write fails in the middle (the file-size limit stands in for a full
// disk): the old plot must be there as it was, and no part of the new one.
TEST_F(AtomicFile, FailedWriteLeavesTheOldFile) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the write that fails midway runs in a forked child under a file-size limit; a WebAssembly "
                    "program cannot fork";
#endif
    const fs::path path = folder_ / "design.svg";
    const std::string old = "<svg>the last good plot</svg>\n";
    putFile(path, old);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // In the child only: the limit would hit the test runner's own files.
        std::signal(SIGXFSZ, SIG_IGN);
        // The new bytes number 100000 and the limit is 4096, so the failure comes after part of
        // the data can have been written. With SIGXFSZ ignored, such a write fails with EFBIG
        // instead of killing the child.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            writeFileAtomically(path.string(), std::string(100000, 'n'));
        } catch (const std::system_error& error) {
            ::_exit(error.code() == std::errc::file_too_large ? 0 : 1);
        }
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child exited by itself, so a death by signal is
    // ruled out first.
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another error than 'file too large', 2: no error at all";
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(names(), std::vector<std::string>{"design.svg"});
}

TEST_F(AtomicFile, ReplacedFileKeepsItsPermissionBits) {
    const fs::path path = folder_ / "design.svg";
    putFile(path, "old");
    // 0640 is neither the 0644 a new file gets under a umask of 022 nor the 0600 of a mkstemp
    // file, so with that umask the bits must come from the old file.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    writeFileAtomically(path.string(), "<svg/>");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // st_mode also holds the file type. The mask 07777 leaves the permission bits together with
    // set-user-ID, set-group-ID and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(AtomicFile, NewFileTakesTheUsualPermissions) {
    // The umask belongs to the whole process. It is fixed here so that the result does not depend
    // on who runs the tests (0666 without 022 is 0644), and put back before the assertions, which
    // can return early.
    const mode_t mask = ::umask(022);
    const fs::path path = folder_ / "design.svg";
    writeFileAtomically(path.string(), "<svg/>");
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(AtomicFile, SymbolicLinkStaysALink) {
    fs::create_directory(folder_ / "plots");
    const fs::path target = folder_ / "plots" / "design.svg";
    putFile(target, "old");
    const fs::path link = folder_ / "latest.svg";
    fs::create_symlink(target, link);
    writeFileAtomically(link.string(), "<svg/>");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(target), "<svg/>");
    // names() lists the top folder only. The sorted pair shows that no temporary file stayed
    // beside the link.
    EXPECT_EQ(names(), (std::vector<std::string>{"latest.svg", "plots"}));
}

// A device cannot be replaced by a file: it is written as it is, and a
// failure is reported.
TEST_F(AtomicFile, DeviceWrittenAsItIs) {
    EXPECT_NO_THROW(writeFileAtomically("/dev/null", "<svg/>"));
    try {
        // On Linux every write to /dev/full fails with ENOSPC. The error may surface only when
        // buffered bytes are flushed, so this also checks that late failures are reported.
        writeFileAtomically("/dev/full", "<svg/>");
        ADD_FAILURE() << "no error writing /dev/full";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_space_on_device) << error.what();
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

#endif

}  // namespace
