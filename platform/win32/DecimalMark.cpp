#include "platform/DecimalMark.h"

#include <windows.h>

char loadDecimalMark() {
    // The user's decimal symbol, asked afresh each time so that a change in
    // the regional settings is seen without a restart. It must be one
    // character of the ANSI code page: a longer symbol, one the code page
    // cannot hold, an empty one or a failed call give '.'.
    wchar_t symbol[8] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8);
    char mark = '.';
    if (length == 2) {  // one character and its terminator
        char converted[8] = {};
        BOOL lossy = FALSE;
        const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, symbol, 1, converted,
                                              static_cast<int>(sizeof converted), nullptr, &lossy);
        if (bytes == 1 && !lossy && converted[0] != '\0') mark = converted[0];
    }
    return mark;
}
