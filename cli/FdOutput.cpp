#include "cli/FdOutput.h"

#include "cli/SystemIo.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

FdOutput::FdOutput(int fd, std::size_t capacity) : fd_(fd), capacity_(capacity), buffer_(new char[capacity]) {}

void FdOutput::appendBeyond(std::string_view text) {
    drain();
    if (text.size() < capacity_) {
        std::memcpy(buffer_.get(), text.data(), text.size());
        used_ = text.size();
    } else {
        // A text larger than the whole buffer (a long entry quoted in an
        // error) goes straight out instead of through the buffer.
        writeAll(text.data(), text.size());
    }
}

bool FdOutput::flush() {
    drain();
    return !failed();
}

void FdOutput::drain() {
    writeAll(buffer_.get(), used_);
    used_ = 0;
}

void FdOutput::writeAll(const char* data, std::size_t size) {
    // After a failure the rest is dropped: the caller sees failed() and stops.
    while (size > 0 && errorNumber_ == 0) {
        const std::ptrdiff_t written = writeFd(fd_, data, size);
        if (written < 0) {
            if (errno != EINTR) errorNumber_ = errno;
            continue;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}
