// ChildProcess for the tests built for WebAssembly: they run under node,
// which starts the program with child_process.spawnSync (a WebAssembly
// program has no fork, exec or pipes of its own). The whole input is handed
// over at once and the run waits for the program's end, so a dialogue
// (write, then readLine before the input ends) cannot be held: those tests
// skip themselves in this build.
#include "ChildProcess.h"

#include <emscripten.h>

#include <stdexcept>

namespace {

constexpr int kTimeLimitMilliseconds = 120000;

// clang-format off
// Runs the program and keeps the result in Module for the two calls below.
// The request's strings are NUL-separated: program, input path, output path,
// then the arguments; the environment entries likewise. Returns 0, or -1
// when node could not start the program or it outlived the time limit.
EM_JS(int, voltiraSpawn, (const char* request, int requestLength, const char* environment, int environmentLength,
                          const char* input, int inputLength, int timeLimit), {
    var childProcess = require("child_process");
    var fs = require("fs");
    var os = require("os");
    function fields(pointer, length) {
        var bytes = Buffer.from(HEAPU8.subarray(pointer, pointer + length));
        var list = bytes.toString("utf8").split(String.fromCharCode(0));
        list.pop();
        return list;
    }
    var parts = fields(request, requestLength);
    var env = {};
    for (var name in process.env) {
        if (name !== "LC_ALL" && name !== "LC_NUMERIC" && name !== "LANG" && name !== "LANGUAGE") env[name] = process.env[name];
    }
    fields(environment, environmentLength).forEach(function(entry) {
        var equals = entry.indexOf("=");
        env[entry.substring(0, equals)] = entry.substring(equals + 1);
    });
    var opened = [];
    var stdio = [ "pipe", "pipe", "pipe" ];
    if (parts[1] !== "") { stdio[0] = fs.openSync(parts[1], "r"); opened.push(stdio[0]); }
    if (parts[2] !== "") { stdio[1] = fs.openSync(parts[2], "w"); opened.push(stdio[1]); }
    // node's pipes to a child are sockets, which a program cannot open as
    // /dev/stdout: its output goes through a real pipe to cat, and its exit
    // status (128 + the signal's number after a signal) through a file.
    var program = parts[0];
    var args = parts.slice(3);
    var statusFile = null;
    if (parts[2] === "") {
        statusFile = fs.mkdtempSync(os.tmpdir() + "/voltira-child-") + "/status";
        args = [ "-c", "f=$1; shift; { \"$@\"; echo $? >\"$f\"; } | cat", "sh", statusFile, program ].concat(args);
        program = "/bin/sh";
    }
    var run = childProcess.spawnSync(program, args, {
        input: parts[1] === "" ? Buffer.from(HEAPU8.subarray(input, input + inputLength)) : undefined,
        env: env, stdio: stdio, timeout: timeLimit, maxBuffer: 1 << 30 });
    opened.forEach(function(fd) { fs.closeSync(fd); });
    if (run.error) return -1;
    var code = run.status;
    if (code === null) code = 128 + (os.constants.signals[run.signal] || 0);
    if (statusFile !== null) {
        code = fs.existsSync(statusFile) ? parseInt(fs.readFileSync(statusFile, "utf8"), 10) : 128;
        fs.rmSync(require("path").dirname(statusFile), { recursive: true, force: true });
    }
    Module.voltiraChild = { code: code, out: run.stdout || Buffer.alloc(0), err: run.stderr || Buffer.alloc(0) };
    return 0;
});

// The length of the last run's standard output (which 1) or error (2), or its exit code (0).
EM_JS(int, voltiraChildResult, (int which), {
    var child = Module.voltiraChild;
    return which === 0 ? child.code : which === 1 ? child.out.length : child.err.length;
});

// Copies the last run's standard output (1) or error (2) into `into`.
EM_JS(void, voltiraChildBytes, (int which, char* into), {
    var child = Module.voltiraChild;
    HEAPU8.set(which === 1 ? child.out : child.err, into);
});
// clang-format on

void appendField(std::string& list, const std::string& field) {
    list += field;
    list += '\0';
}

std::string childBytes(int which) {
    std::string bytes(static_cast<std::size_t>(voltiraChildResult(which)), '\0');
    if (!bytes.empty()) voltiraChildBytes(which, bytes.data());
    return bytes;
}

}  // namespace

struct ChildProcess::Request {
    std::string fields;       // program, input path, output path, arguments
    std::string environment;  // NAME=value entries
    std::string input;        // what write() handed over so far
};

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ChildOptions& options)
    : request_(std::make_unique<Request>()) {
    appendField(request_->fields, program);
    appendField(request_->fields, options.inputPath);
    appendField(request_->fields, options.outputPath);
    for (const std::string& argument : arguments) appendField(request_->fields, argument);
    for (const std::string& entry : options.environment) appendField(request_->environment, entry);
}

ChildProcess::~ChildProcess() = default;

ProgramRun ChildProcess::communicate(std::string_view input) {
    request_->input.append(input);
    const int started =
        voltiraSpawn(request_->fields.data(), static_cast<int>(request_->fields.size()), request_->environment.data(),
                     static_cast<int>(request_->environment.size()), request_->input.data(),
                     static_cast<int>(request_->input.size()), kTimeLimitMilliseconds);
    if (started != 0)
        throw std::runtime_error("the program could not be started or did not finish within the time limit");
    ProgramRun run;
    run.exitCode = voltiraChildResult(0);
    run.out = childBytes(1);
    run.err = childBytes(2);
    return run;
}

void ChildProcess::write(std::string_view text) { request_->input.append(text); }

std::string ChildProcess::readLine() {
    throw std::runtime_error(
        "a dialogue with the program needs it to run beside the test, which node's spawnSync does not");
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments, std::string_view input,
                      const ChildOptions& options) {
    return ChildProcess(program, arguments, options).communicate(input);
}
