/*
 * Starts a program with posix_spawn and talks to it over pipes from a single thread. The
 * constructor sets up the streams, and communicate(), write() and readLine() all move their data
 * through pump(), which polls every open pipe at once so that neither side can block the other on
 * a full pipe. Output read along the way gathers in out_ and err_ until a caller takes it. One
 * deadline, set at construction, bounds all the polling. communicate() comes last, because it
 * closes the input and reaps the process; the destructor kills a program that was not reaped.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <system_error>

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace {

// Generous: a sanitizer build under a loaded machine is slow, and no single
// run of the suite needs more than a few seconds normally.
constexpr std::chrono::seconds kTimeLimit{120};

// Takes the error from errno, so call it before anything else can change errno.
[[noreturn]] void throwSystemError(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// The "=" is part of each name, so only the whole variable name matches: "LANG=C" does, "LANGX=C"
// does not.
bool isLocaleVariable(std::string_view entry) {
    for (std::string_view name : {"LC_ALL=", "LC_NUMERIC=", "LANG=", "LANGUAGE="}) {
        if (entry.substr(0, name.size()) == name) return true;
    }
    return false;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ChildOptions& options)
    : deadline_(std::chrono::steady_clock::now() + kTimeLimit) {
    // A program that stops reading early must not take the test down with it.
    std::signal(SIGPIPE, SIG_IGN);

    int inputPipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    // A stream redirected to a file gets no pipe and its descriptors stay -1, which later code
    // takes as "not there". O_CLOEXEC keeps the pipe ends from leaking into the program; a child
    // that held the writing end of its own input would never see it end. The copies made by dup2
    // do not carry the flag.
    if ((options.inputPath.empty() && ::pipe2(inputPipe, O_CLOEXEC) != 0) ||
        (options.outputPath.empty() && ::pipe2(outputPipe, O_CLOEXEC) != 0) || ::pipe2(errorPipe, O_CLOEXEC) != 0) {
        throwSystemError("pipe2");
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.inputPath.empty()) {
        posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.inputPath.c_str(), O_RDONLY, 0);
    }
    if (options.outputPath.empty()) {
        posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
    } else {
        // Without O_CREAT or O_TRUNC the file must exist already and is not emptied first.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outputPath.c_str(), O_WRONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);

    std::vector<std::string> argumentTexts;
    argumentTexts.push_back(program);
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into argumentTexts, so that vector must be complete before this loop:
    // another push_back could move the strings. The same holds for environmentTexts and envp
    // below.
    for (std::string& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);

    std::vector<std::string> environmentTexts;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!isLocaleVariable(*entry)) environmentTexts.emplace_back(*entry);
    }
    environmentTexts.insert(environmentTexts.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> envp;
    for (std::string& text : environmentTexts) envp.push_back(text.data());
    envp.push_back(nullptr);

    // posix_spawn does not search PATH, so the program must be given as a path.
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends must be closed here. While this process holds a writing end of the output
    // pipes, read() never reports their end and communicate() would wait until the deadline.
    for (int fd : {inputPipe[0], outputPipe[1], errorPipe[1]}) {
        if (fd >= 0) ::close(fd);
    }
    inputFd_ = inputPipe[1];
    outputFd_ = outputPipe[0];
    errorFd_ = errorPipe[0];
    if (spawned != 0) {
        pid_ = -1;
        // posix_spawn returns its error instead of setting errno, where throwSystemError() looks.
        errno = spawned;
        throwSystemError(("posix_spawn " + program).c_str());
    }
    // poll() promises only some room in the pipe. A blocking write of a long input would wait for
    // all of it to fit, while the program could itself be waiting for its output to be read.
    if (inputFd_ >= 0) ::fcntl(inputFd_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    closeFd(inputFd_);
    closeFd(outputFd_);
    closeFd(errorFd_);
    // waitForExit() sets pid_ to -1, so a reaped process is not signalled again. The test matters,
    // since kill(-1, ...) would reach every process this one may signal. Waiting after the kill
    // leaves no zombie.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void ChildProcess::closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Does one round of poll and takes from the front of pending what was written. True means "call
// again", not that anything moved: an interrupted poll returns true as well, and the next round
// works out the time left anew.
bool ChildProcess::pump(std::string_view& pending) {
    pollfd fds[3];
    nfds_t count = 0;
    if (inputFd_ >= 0 && !pending.empty()) fds[count++] = {inputFd_, POLLOUT, 0};
    if (outputFd_ >= 0) fds[count++] = {outputFd_, POLLIN, 0};
    if (errorFd_ >= 0) fds[count++] = {errorFd_, POLLIN, 0};
    if (count == 0) return true;

    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int ready = ::poll(fds, count, static_cast<int>(left.count()));
    if (ready < 0) {
        if (errno == EINTR) return true;
        throwSystemError("poll");
    }
    if (ready == 0) return false;

    for (nfds_t i = 0; i < count; ++i) {
        // poll() reports a hangup or an error unasked, so any event leads to a read or write. That
        // call then returns the end of the stream or the error itself.
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == inputFd_) {
            const ssize_t written = ::write(inputFd_, pending.data(), pending.size());
            if (written > 0) {
                pending.remove_prefix(static_cast<std::size_t>(written));
            } else if (written < 0 && errno == EPIPE) {
                pending = {};  // the program has closed its input: it reads no more
            } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
                throwSystemError("write to the program");
            }
        } else {
            char chunk[1 << 16];
            const ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
            if (got < 0 && errno != EINTR && errno != EAGAIN) throwSystemError("read from the program");
            if (got == 0) {
                closeFd(fds[i].fd == outputFd_ ? outputFd_ : errorFd_);
            } else if (got > 0) {
                (fds[i].fd == outputFd_ ? out_ : err_).append(chunk, static_cast<std::size_t>(got));
            }
        }
    }
    return true;
}

ProgramRun ChildProcess::communicate(std::string_view input) {
    std::string_view pending = input;
    while (outputFd_ >= 0 || errorFd_ >= 0 || (inputFd_ >= 0 && !pending.empty())) {
        // Closing the input as soon as everything is written lets a program that reads to the end
        // of its input go on and finish. An empty input is closed before the first round.
        if (pending.empty()) closeFd(inputFd_);
        if (!pump(pending)) throw std::runtime_error("the program did not finish within the time limit");
    }
    closeFd(inputFd_);
    ProgramRun run;
    run.exitCode = waitForExit();
    run.out = std::move(out_);
    run.err = std::move(err_);
    return run;
}

void ChildProcess::write(std::string_view text) {
    while (!text.empty()) {
        if (inputFd_ < 0) throw std::runtime_error("the program's input is closed");
        // pump() shortens text by what was written and collects output meanwhile, so a program
        // that answers while it reads does not get stuck.
        if (!pump(text)) throw std::runtime_error("the program did not read its input within the time limit");
    }
}

std::string ChildProcess::readLine() {
    std::string_view nothing;
    for (;;) {
        // The buffer is searched before more is read, since one read can bring several lines. With
        // "a\nb\nc" in out_, two calls return "a" and "b", and "c" waits for its line end or for
        // communicate().
        const std::size_t lineEnd = out_.find('\n');
        if (lineEnd != std::string::npos) {
            std::string line = out_.substr(0, lineEnd);
            out_.erase(0, lineEnd + 1);
            return line;
        }
        if (outputFd_ < 0) throw std::runtime_error("the program ended its output without a line end");
        if (!pump(nothing)) throw std::runtime_error("no line from the program within the time limit");
    }
}

int ChildProcess::waitForExit() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) throwSystemError("waitpid");
    }
    pid_ = -1;
    // This is the shell's convention: a program killed by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments, std::string_view input,
                      const ChildOptions& options) {
    // The temporary lives until the end of this statement, so its destructor also ends the program
    // when communicate() throws.
    return ChildProcess(program, arguments, options).communicate(input);
}
