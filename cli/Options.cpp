#include "cli/Options.h"

#include "report/DoubleText.h"

#include <string>

std::optional<double> optionNumber(std::string_view text) {
    std::string plain(text);
    for (char& c : plain) {
        if (c == ',') c = '.';
    }
    return readDoubleText(plain);
}
