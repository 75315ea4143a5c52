#include "cli/AtomicFile.h"

#include <sys/stat.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void fail(int errorNumber, const char* step) {
    throw std::system_error(errorNumber, std::generic_category(), step);
}

#ifdef _WIN32
int openNew(const std::string& path) {
    return ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
std::ptrdiff_t writeSome(int fd, const char* data, std::size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
}
int flushToDisk(int fd) { return ::_commit(fd); }
int closeFile(int fd) { return ::_close(fd); }
int removeFile(const std::string& path) { return ::_unlink(path.c_str()); }
int processNumber() { return ::_getpid(); }
std::string fileToReplace(const std::string& path) { return path; }
bool isDevice(const std::string&) { return false; }
int openExisting(const std::string&) { return -1; }
void keepPermissions(int, const std::string&) {}  // a new file on Windows is as writable as the old one
int ownStream(const std::string&) { return -1; }
void replace(const std::string& from, const std::string& to) {
    // rename() refuses to replace a file on Windows; MoveFileEx does it in one step.
    if (!::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "replacing the old file");
    }
}
#else
// 0666 as any new file: the user's umask takes away what it always takes away.
int openNew(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
std::ptrdiff_t writeSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int flushToDisk(int fd) { return ::fsync(fd); }
int closeFile(int fd) { return ::close(fd); }
int removeFile(const std::string& path) { return ::unlink(path.c_str()); }
int processNumber() { return static_cast<int>(::getpid()); }
// A symbolic link stays a link: the file it points to is the one replaced.
std::string fileToReplace(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}
// A device or a pipe (/dev/stdout, /dev/null, a FIFO) has no contents to
// keep and cannot be renamed over: it is written as it is.
bool isDevice(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}
int openExisting(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC); }
// The descriptor (1 or 2) when `path` names this program's own standard
// output or error: /dev/stdout, /dev/stderr, /dev/fd/1, /dev/fd/2, or any
// name of the file, pipe or terminal it was sent to; otherwise -1. What
// the program wrote there before (its results) must stay: such a file is
// neither replaced nor reopened (which would truncate it), but written on
// through the descriptor. The names are matched as well as the files
// because the web build's standard output is no file its file system knows.
int ownStream(const std::string& path) {
    if (path == "/dev/stdout" || path == "/dev/fd/1") return STDOUT_FILENO;
    if (path == "/dev/stderr" || path == "/dev/fd/2") return STDERR_FILENO;
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) return -1;
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open {};
        if (::fstat(fd, &open) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino) return fd;
    }
    return -1;
}
// A file that is replaced keeps its permission bits (a plot kept private
// stays private); owner and group stay those of the writer.
void keepPermissions(int fd, const std::string& path) {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchmod(fd, old.st_mode & 07777) != 0) fail(errno, "keeping the old file's permissions");
    }
}
void replace(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) fail(errno, "replacing the old file");
}
#endif

// Creates a new, empty file beside `path`, named after it, and returns its
// descriptor; `temporary` receives its name.
int createBeside(const std::string& path, std::string& temporary) {
    static std::atomic<unsigned> serial{0};
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".tmp-" + std::to_string(processNumber()) + "-" + std::to_string(serial++) + "-" +
                    std::to_string(random() % 1000000u);
        const int fd = openNew(temporary);
        if (fd >= 0) return fd;
        if (errno != EEXIST) fail(errno, "creating a file beside it");
    }
    fail(EEXIST, "creating a file beside it");
}

void writeAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const std::ptrdiff_t written = writeSome(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(errno, "writing");
        }
        if (written == 0) fail(EIO, "writing");
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void writeDevice(const std::string& path, std::string_view bytes) {
    const int fd = openExisting(path);
    if (fd < 0) fail(errno, "opening");
    try {
        writeAll(fd, bytes);
    } catch (...) {
        closeFile(fd);
        throw;
    }
    if (closeFile(fd) != 0) fail(errno, "closing");
}

}  // namespace

void writeFileAtomically(const std::string& givenPath, std::string_view bytes) {
    if (const int fd = ownStream(givenPath); fd >= 0) {
        writeAll(fd, bytes);
        return;
    }
    const std::string path = fileToReplace(givenPath);
    if (isDevice(path)) {
        writeDevice(path, bytes);
        return;
    }

    // Step 1: a new file in the same folder, so that the rename stays within
    // one file system and cannot turn into a copy.
    std::string temporary;
    int fd = createBeside(path, temporary);

    try {
        // Step 2: all the bytes, then to the disk: a rename that outlives a
        // power cut must not find the new file still empty.
        keepPermissions(fd, path);
        writeAll(fd, bytes);
        if (flushToDisk(fd) != 0) fail(errno, "writing to the disk");
        const int closing = closeFile(fd);
        fd = -1;
        if (closing != 0) fail(errno, "closing");

        // Step 3: the new file takes the old one's place in one step.
        replace(temporary, path);
    } catch (...) {
        if (fd >= 0) closeFile(fd);
        removeFile(temporary);
        throw;
    }
}
