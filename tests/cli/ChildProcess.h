#pragma once
// Runs a program as a child process with its standard streams on pipes, the
// way a shell script or another program drives voltira-calc.

#include <sys/types.h>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ProgramRun {
    int exitCode = -1;  // 128 + signal number when a signal ended the program
    std::string out;
    std::string err;
};

struct ChildOptions {
    // Set in the child's environment after the locale variables of this
    // process (LC_ALL, LC_NUMERIC, LANG) are removed.
    std::vector<std::string> environment = {"LC_ALL=C"};
    std::string inputPath;   // standard input from this file instead of a pipe
    std::string outputPath;  // standard output to this file instead of a pipe
};

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Writes `input` while collecting both outputs, closes standard input and
    // waits for the end of the program. Throws std::runtime_error when the
    // program has not ended within the time limit.
    ProgramRun communicate(std::string_view input);

    // For dialogues: writes `text` to the program, or reads its next output
    // line (without the line end). Both wait at most the time limit.
    void write(std::string_view text);
    std::string readLine();

private:
    void closeFd(int& fd);
    // Waits until one of the pipes is ready and serves it; false at the time limit.
    bool pump(std::string_view& pending);
    int waitForExit();

#ifdef __EMSCRIPTEN__
    struct Request;  // everything for node's spawnSync, which runs the program at communicate()
    std::unique_ptr<Request> request_;
#endif
#ifdef _WIN32
    struct Pipes;  // the process, its pipes and the threads that read them
    std::unique_ptr<Pipes> pipes_;
#endif
    pid_t pid_ = -1;
    int inputFd_ = -1;
    int outputFd_ = -1;
    int errorFd_ = -1;
    std::string out_;
    std::string err_;
    std::chrono::steady_clock::time_point deadline_;
};

// ChildProcess(program, arguments, options).communicate(input).
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::string_view input = {}, const ChildOptions& options = {});
