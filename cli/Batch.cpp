#include "Batch.h"

#include "Answer.h"
#include "ErrorText.h"
#include "FdOutput.h"
#include "SafeText.h"
#include "SystemIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace {

constexpr std::size_t kOutputCapacity = std::size_t{1} << 18;

class BatchRunner {
public:
    BatchRunner(int inputFd, int outputFd, const BatchOptions& options)
        : options_(options),
          // Room for the longest accepted line, a carriage return, a line
          // feed, and one read beyond it.
          inputCapacity_(options.maxLineBytes + 2 + options.readBytes),
          inputFd_(inputFd),
          input_(new char[inputCapacity_]),
          output_(outputFd, kOutputCapacity)
    {
    }

    void run();

private:
    std::size_t readSome(char* into, std::size_t room);
    void answerLine(std::string_view line);
    void answerDesign(const EntryTexts& texts);
    void answerPlainDesign(const EntryTexts& texts);
    void answerTooLong();
    void answerFieldCount(std::size_t found);
    void answerLineError(const std::string& problem);
    void putSafe(const std::string& text);

    BatchOptions options_;
    std::size_t inputCapacity_;
    int inputFd_;
    std::unique_ptr<char[]> input_;
    FdOutput output_;
    std::uint64_t lineNumber_ = 0;  // of the last line answered
};

void BatchRunner::run()
{
    char* const buffer = input_.get();
    // The unanswered input is [begin, end); there is no line feed in [begin, scan).
    std::size_t begin = 0;
    std::size_t scan = 0;
    std::size_t end = 0;
    bool skipping = false;  // inside a line already answered as too long

    for (;;) {
        // Step 1: answer every complete line in the buffer.
        while (const void* found = std::memchr(buffer + scan, '\n', end - scan)) {
            const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - buffer);
            if (skipping) {
                skipping = false;
            } else {
                answerLine(std::string_view(buffer + begin, lineEnd - begin));
            }
            begin = scan = lineEnd + 1;
        }
        scan = end;

        // Step 2: a partial line that can no longer fit is answered now and
        // its bytes are dropped as they arrive, up to its line feed.
        if (skipping) {
            begin = end;
        } else if (end - begin > options_.maxLineBytes + 1) {
            ++lineNumber_;
            answerTooLong();
            skipping = true;
            begin = end;
        }

        // Step 3: move the partial line to the front and read after it.
        if (begin > 0) {
            std::memmove(buffer, buffer + begin, end - begin);
            end -= begin;
            scan -= begin;
            begin = 0;
        }
        if (!output_.flush()) {
            throw std::system_error(output_.errorNumber(), std::generic_category(), "cannot write the answers");
        }
        const std::size_t got = readSome(buffer + end, std::min(options_.readBytes, inputCapacity_ - end));
        if (got == 0) {
            if (!skipping && end > begin) answerLine(std::string_view(buffer + begin, end - begin));
            break;
        }
        end += got;
    }
    if (!output_.flush()) {
        throw std::system_error(output_.errorNumber(), std::generic_category(), "cannot write the answers");
    }
}

std::size_t BatchRunner::readSome(char* into, std::size_t room)
{
    for (;;) {
        const std::ptrdiff_t got = readFd(inputFd_, into, room);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "cannot read the batch");
        }
    }
}

void BatchRunner::answerLine(std::string_view line)
{
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > options_.maxLineBytes) {
        answerTooLong();
        return;
    }

    // Entries are a few bytes long: one pass over the line beats a memchr per entry.
    EntryTexts texts;
    std::size_t count = 0;
    if (!line.empty()) {
        std::size_t fieldStart = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '\t') continue;
            if (count < texts.size()) texts[count] = line.substr(fieldStart, i - fieldStart);
            ++count;
            fieldStart = i + 1;
        }
        if (count < texts.size()) texts[count] = line.substr(fieldStart);
        ++count;
    }
    if (count != texts.size()) {
        answerFieldCount(count);
        return;
    }
    answerDesign(texts);
}

void BatchRunner::answerDesign(const EntryTexts& texts)
{
    if (!options_.json && !options_.sheet) {
        answerPlainDesign(texts);
        return;
    }
    const DesignAnswer answer = ::answerDesign(texts, options_.sheet, options_.decimalMark);
    output_.append(options_.json ? answerJson(answer) : answerTsv(answer));
    output_.put('\n');
}

// The plain answer, straight into the output buffer: answerTsv's line
// without building it first.
void BatchRunner::answerPlainDesign(const EntryTexts& texts)
{
    const Calculation calculation = calculate(texts, options_.decimalMark);
    if (calculation.error) {
        output_.append("error\t");
        putSafe(errorBoxText(*calculation.error));
        output_.put('\n');
        return;
    }
    output_.append(outcomeName(calculation.outcome));
    for (const std::string& text : calculation.results) {
        output_.put('\t');
        putSafe(text);
    }
    output_.put('\n');
}

void BatchRunner::putSafe(const std::string& text)
{
    if (isPlainText(text)) {
        output_.append(text);
    } else {
        output_.append(escapeText(text));
    }
}

void BatchRunner::answerLineError(const std::string& problem)
{
    const std::string message = "line " + std::to_string(lineNumber_) + ": " + problem;
    const DesignAnswer answer = errorAnswer(message);
    output_.append(options_.json ? answerJson(answer) : answerTsv(answer));
    output_.put('\n');
}

void BatchRunner::answerTooLong()
{
    answerLineError("longer than " + std::to_string(options_.maxLineBytes) + " bytes, not read");
}

void BatchRunner::answerFieldCount(std::size_t found)
{
    answerLineError("expected 8 tab-separated entries, found " + std::to_string(found));
}

}  // namespace

void runBatch(int inputFd, int outputFd, const BatchOptions& options)
{
    BatchRunner(inputFd, outputFd, options).run();
}
