// The Windows side of ChildProcess: CreateProcess with the standard streams
// on anonymous pipes, each output pipe drained by a thread of its own.

#include "ChildProcess.h"

#include <windows.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// Runs a program with its standard streams redirected, feeds its input and collects its output and
// exit code. The constructor starts the program and the reader threads; those append to buffers
// that readLine and communicate take text from, under one mutex and one condition variable.
// communicate closes the input, waits for the exit and then for the end of both outputs. The limit
// below is counted once, from construction, so these waits share one deadline. The destructor ends
// a program that is still running.
constexpr std::chrono::seconds kTimeLimit{120};

[[noreturn]] void throwWindowsError(const std::string& what) {
    throw std::runtime_error(what + " failed (error " + std::to_string(GetLastError()) + ")");
}

bool isLocaleVariable(std::string_view entry) {
    for (std::string_view name : {"LC_ALL=", "LC_NUMERIC=", "LANG=", "LANGUAGE="}) {
        if (entry.substr(0, name.size()) == name) return true;
    }
    return false;
}

// One argument as the C runtime of the child splits its command line back:
// quoted when it is empty or holds a blank, a tab or a quote; backslashes
// doubled where a quote follows them.
std::string quotedArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Twice the run plus one: the doubled run reads back as itself and the extra backslash
            // keeps the quote literal. One backslash and a quote become three backslashes and a
            // quote.
            quoted.append(2 * backslashes + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // A run at the end stands before the closing quote, so it is doubled too; otherwise the last
    // backslash of `C:\my dir\` would escape that quote and run on into the next argument.
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

}  // namespace

// Shared with the reader threads. The mutex guards both buffers and both end flags; the two
// handles are used by the owner's methods alone and need no lock.
struct ChildProcess::Pipes {
    HANDLE process = nullptr;
    HANDLE input = nullptr;  // the writing end of the program's standard input
    std::mutex mutex;
    std::condition_variable changed;
    std::string out;
    std::string err;
    bool outEnded = false;
    bool errEnded = false;
    std::thread outReader;
    std::thread errReader;

    // Reads `from` until the program closes it.
    void drain(HANDLE from, std::string& into, bool& ended) {
        char chunk[1 << 16];
        DWORD got = 0;
        // Blocks without the lock, so readLine can take text meanwhile. ReadFile fails once the
        // last writing end is closed and the buffered bytes are read, which ends the loop.
        while (ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got > 0) {
            const std::lock_guard<std::mutex> lock(mutex);
            into.append(chunk, got);
            changed.notify_all();
        }
        CloseHandle(from);
        const std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        changed.notify_all();
    }
};

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ChildOptions& options)
    : pipes_(std::make_unique<Pipes>()), deadline_(std::chrono::steady_clock::now() + kTimeLimit) {
    SECURITY_ATTRIBUTES inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    HANDLE childError = nullptr;
    HANDLE outputEnd = nullptr;
    HANDLE errorEnd = nullptr;
    const auto closeChildEnds = [&] {
        for (HANDLE handle : {childInput, childOutput, childError}) {
            if (handle != nullptr) CloseHandle(handle);
        }
    };

    if (options.inputPath.empty()) {
        if (!CreatePipe(&childInput, &pipes_->input, &inherited, 0)) throwWindowsError("CreatePipe");
        // CreatePipe made both ends inheritable. Were the writing end inherited, the program would
        // hold its own input open and not see it end after this side closes it.
        SetHandleInformation(pipes_->input, HANDLE_FLAG_INHERIT, 0);
    } else {
        childInput = CreateFileA(options.inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (childInput == INVALID_HANDLE_VALUE) throwWindowsError("opening " + options.inputPath);
    }
    if (options.outputPath.empty()) {
        if (!CreatePipe(&outputEnd, &childOutput, &inherited, 0)) throwWindowsError("CreatePipe");
        SetHandleInformation(outputEnd, HANDLE_FLAG_INHERIT, 0);
    } else {
        // OPEN_EXISTING neither creates nor empties the file, so it must exist beforehand.
        childOutput = CreateFileA(options.outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (childOutput == INVALID_HANDLE_VALUE) throwWindowsError("opening " + options.outputPath);
    }
    if (!CreatePipe(&errorEnd, &childError, &inherited, 0)) throwWindowsError("CreatePipe");
    SetHandleInformation(errorEnd, HANDLE_FLAG_INHERIT, 0);

    std::string commandLine = quotedArgument(program);
    for (const std::string& argument : arguments) commandLine += " " + quotedArgument(argument);

    std::string environment;
    char* inheritedBlock = GetEnvironmentStringsA();
    // The block is a run of NUL-terminated strings closed by an empty one; the copy is built in
    // the same form, with the caller's entries last.
    for (const char* entry = inheritedBlock; *entry != '\0'; entry += std::strlen(entry) + 1) {
        if (!isLocaleVariable(entry)) environment.append(entry).push_back('\0');
    }
    FreeEnvironmentStringsA(inheritedBlock);
    for (const std::string& entry : options.environment) environment.append(entry).push_back('\0');
    environment.push_back('\0');

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = childError;
    PROCESS_INFORMATION started = {};
    // Wine's CreateProcess now and then fails with ERROR_INTERNAL_ERROR on a
    // busy machine, before the program runs at all; a few more tries, a
    // moment apart, start it. Every other error is reported at once.
    BOOL created = FALSE;
    for (int attempt = 0; attempt < 5; ++attempt) {
        created = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                 environment.data(), nullptr, &startup, &started);
        if (created || GetLastError() != ERROR_INTERNAL_ERROR) break;
        Sleep(200);
    }
    // Kept before the handles are closed, since CloseHandle may replace the last error; it is set
    // again before the throw.
    const DWORD failure = created ? 0 : GetLastError();
    // This side must drop its copies of the program's ends: a writing end left open here would
    // keep the readers waiting after the program has gone.
    closeChildEnds();
    if (!created) {
        if (outputEnd != nullptr) CloseHandle(outputEnd);
        CloseHandle(errorEnd);
        SetLastError(failure);
        throwWindowsError("CreateProcess " + program);
    }
    CloseHandle(started.hThread);
    pipes_->process = started.hProcess;
    pid_ = static_cast<pid_t>(started.dwProcessId);

    if (outputEnd != nullptr) {
        pipes_->outReader = std::thread([this, outputEnd] { pipes_->drain(outputEnd, pipes_->out, pipes_->outEnded); });
    } else {
        pipes_->outEnded = true;
    }
    pipes_->errReader = std::thread([this, errorEnd] { pipes_->drain(errorEnd, pipes_->err, pipes_->errEnded); });
}

ChildProcess::~ChildProcess() {
    if (pipes_->input != nullptr) CloseHandle(pipes_->input);
    if (pipes_->process != nullptr) {
        if (WaitForSingleObject(pipes_->process, 0) == WAIT_TIMEOUT) TerminateProcess(pipes_->process, 137);
        WaitForSingleObject(pipes_->process, INFINITE);
        CloseHandle(pipes_->process);
    }
    // Joined after the program has ended, since its exit closes the writing ends that the readers
    // wait on. A std::thread destroyed while still joinable would end this process.
    if (pipes_->outReader.joinable()) pipes_->outReader.join();
    if (pipes_->errReader.joinable()) pipes_->errReader.join();
}

void ChildProcess::write(std::string_view text) {
    while (!text.empty()) {
        if (pipes_->input == nullptr) throw std::runtime_error("the program's input is closed");
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20));
        if (!WriteFile(pipes_->input, text.data(), chunk, &written, nullptr)) {
            // The program has closed its input: it reads no more.
            CloseHandle(pipes_->input);
            pipes_->input = nullptr;
            return;
        }
        text.remove_prefix(written);
    }
}

ProgramRun ChildProcess::communicate(std::string_view input) {
    if (pipes_->input != nullptr) {
        write(input);
        if (pipes_->input != nullptr) CloseHandle(pipes_->input);
        pipes_->input = nullptr;
    }
    ProgramRun run;
    // The readers keep emptying the pipes during this wait, so a program with much output can
    // finish instead of blocking on a full pipe.
    run.exitCode = waitForExit();
    {
        std::unique_lock<std::mutex> lock(pipes_->mutex);
        if (!pipes_->changed.wait_until(lock, deadline_, [this] { return pipes_->outEnded && pipes_->errEnded; })) {
            throw std::runtime_error("the program's output did not end within the time limit");
        }
    }
    pipes_->outReader.join();
    pipes_->errReader.join();
    // Lines already taken by readLine were erased from the buffer and are not in the result.
    run.out = std::move(out_) + std::move(pipes_->out);
    run.err = std::move(err_) + std::move(pipes_->err);
    return run;
}

std::string ChildProcess::readLine() {
    std::unique_lock<std::mutex> lock(pipes_->mutex);
    for (;;) {
        const std::size_t lineEnd = pipes_->out.find('\n');
        if (lineEnd != std::string::npos) {
            std::string line = pipes_->out.substr(0, lineEnd);
            pipes_->out.erase(0, lineEnd + 1);
            return line;
        }
        // Tested after the search, so complete lines that are still buffered are handed out even
        // when the output has ended.
        if (pipes_->outEnded) throw std::runtime_error("the program ended its output without a line end");
        if (pipes_->changed.wait_until(lock, deadline_) == std::cv_status::timeout) {
            throw std::runtime_error("no line from the program within the time limit");
        }
    }
}

int ChildProcess::waitForExit() {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    // The sign is tested first: a negative rest turned into a DWORD would become a huge or endless
    // wait.
    if (left.count() <= 0 || WaitForSingleObject(pipes_->process, static_cast<DWORD>(left.count())) != WAIT_OBJECT_0) {
        throw std::runtime_error("the program did not finish within the time limit");
    }
    DWORD code = 0;
    GetExitCodeProcess(pipes_->process, &code);
    CloseHandle(pipes_->process);
    // Cleared so that the destructor neither waits nor terminates. The exit code can be fetched
    // this way once.
    pipes_->process = nullptr;
    pid_ = -1;
    return static_cast<int>(code);
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments, std::string_view input,
                      const ChildOptions& options) {
    // The temporary lives until the result is made; if communicate throws, its destructor ends the
    // program on the way out.
    return ChildProcess(program, arguments, options).communicate(input);
}
