// Random entry texts under a random decimal mark: readEntry must give a
// finite single or raise EConvertError or EOverflow, and nothing else.

#include "calc/Exceptions.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "calc/ResultText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "readEntry: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const bool unitReady = (resetFloatUnit(), true);
    (void)unitReady;

    // The first byte picks the decimal mark; the rest is the entry text.
    const char mark = static_cast<char>(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const float value = readEntry(text, mark);
        if (!std::isfinite(value)) fail("returned a value that is not finite");
        if (formatResultText(value, 7, 2, mark).size() > 12) fail("result text longer than 12 characters");
    } catch (const EConvertError& error) {
        const std::string& message = error.message();
        if (message.size() != text.size() + 38 || message.compare(1, text.size(), text) != 0)
            fail("conversion message does not quote the text");
    } catch (const EOverflow&) {
    } catch (...) {
        fail("raised an error other than EConvertError or EOverflow");
    }
    if (currentFloatMode() != programFloatMode) fail("left another float mode in force");
    return 0;
}
