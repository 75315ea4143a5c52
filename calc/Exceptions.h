#pragma once
// The error classes of Voltira. Every fault a command cannot handle is raised
// as one of these and shown by the application's error box with its message.
//
//   Exception
//   ├── EConvertError          an entry text that is not a number
//   └── EExternal
//       └── EMathError
//           ├── EInvalidOp     "Invalid floating point operation"
//           ├── EZeroDivide    "Floating point division by zero"
//           └── EOverflow      "Floating point overflow"

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EExternal : public Exception {
public:
    using Exception::Exception;
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
};

// The floating-point errors' messages, also for callers that report a fault
// without raising it (floatFaultMessage).
inline constexpr const char* kInvalidOpMessage = "Invalid floating point operation";
inline constexpr const char* kZeroDivideMessage = "Floating point division by zero";
inline constexpr const char* kOverflowMessage = "Floating point overflow";

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError(kInvalidOpMessage) {}
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError(kZeroDivideMessage) {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError(kOverflowMessage) {}
};
