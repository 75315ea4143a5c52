/*
 * Builds a temporary locale object from the locale name in the environment and reads its radix
 * character, keeping '.' whenever a step yields nothing usable.
 */
#include "platform/DecimalMark.h"

#include <langinfo.h>
#include <locale.h>
#include <cstdlib>
#include <initializer_list>

char loadDecimalMark() {
    // The same precedence as the C library: LC_ALL, then LC_NUMERIC, then LANG.
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    char mark = '.';
    if (name != nullptr) {
        locale_t locale = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
        if (locale != static_cast<locale_t>(nullptr)) {
            const char* radix = nl_langinfo_l(RADIXCHAR, locale);
            // The string belongs to the locale object, so its byte is copied before freelocale.
            // The test of radix[1] drops separators of several bytes.
            if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') mark = radix[0];
            freelocale(locale);
        }
    }
    return mark;
}
