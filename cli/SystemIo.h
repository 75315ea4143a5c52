#pragma once
// Reading and writing the standard streams by file descriptor, the same on
// every platform. On Windows the C runtime takes counts as unsigned int and
// opens the standard streams in text mode, which would turn "\n" into "\r\n"
// on output and end input at the first Ctrl+Z; voltira-calc runs all three in
// binary mode instead, so that what it writes is byte for byte what the Linux
// build writes (lines end in "\n"; input lines may end in "\r\n" or "\n").

#include <cstddef>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <climits>

inline std::ptrdiff_t readFd(int fd, char* into, std::size_t room) {
    return _read(fd, into, static_cast<unsigned>(room < INT_MAX ? room : INT_MAX));
}
inline std::ptrdiff_t writeFd(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}
inline void useBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
#else
#include <unistd.h>

inline std::ptrdiff_t readFd(int fd, char* into, std::size_t room) { return ::read(fd, into, room); }
inline std::ptrdiff_t writeFd(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
inline void useBinaryStandardStreams() {}
#endif
