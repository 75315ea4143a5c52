#pragma once
// Buffered output to a file descriptor: the batch writes every answer through
// one fixed buffer and hands it to the system in large writes.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class FdOutput {
public:
    FdOutput(int fd, std::size_t capacity);
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;

    void put(char c) {
        if (used_ == capacity_) drain();
        buffer_[used_++] = c;
    }
    void append(std::string_view text) {
        if (text.size() <= capacity_ - used_) {
            std::memcpy(buffer_.get() + used_, text.data(), text.size());
            used_ += text.size();
        } else {
            appendBeyond(text);
        }
    }

    // Writes out everything buffered. Returns false when a write has failed
    // (now or earlier); errorNumber() then tells why.
    bool flush();
    bool failed() const { return errorNumber_ != 0; }
    int errorNumber() const { return errorNumber_; }

private:
    void appendBeyond(std::string_view text);
    void drain();
    void writeAll(const char* data, std::size_t size);

    int fd_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    int errorNumber_ = 0;
};
