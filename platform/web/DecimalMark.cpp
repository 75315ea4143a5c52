#include "platform/DecimalMark.h"

#include <emscripten.h>

// The separator as a character code: in the browser from the page's language
// (the browser's own, navigator.language), under node from the locale
// variables as on Linux (LC_ALL, then LC_NUMERIC, then LANG, the first that
// is set and not empty). A locale name "de_DE.UTF-8@euro" is asked of Intl
// as its language tag "de-DE"; "C" and "POSIX" are '.'. Anything that is not
// exactly one ASCII character, a tag Intl refuses, or no setting at all
// gives '.' (46).
// clang-format off
EM_JS(int, voltiraWebDecimalMark, (), {
    var mark = 46;
    try {
        var onNode = typeof process === "object" && typeof process.versions === "object" &&
                     typeof process.versions.node === "string";
        var tag = null;
        if (onNode) {
            var names = [ "LC_ALL", "LC_NUMERIC", "LANG" ];
            var name = "";
            for (var i = 0; i < names.length && name === ""; ++i) name = process.env[names[i]] || "";
            name = name.split(".")[0].split("@")[0];
            if (name !== "" && name !== "C" && name !== "POSIX") tag = name.replace(/_/g, "-");
        } else if (typeof navigator === "object" && navigator.language) {
            tag = navigator.language;
        }
        if (tag !== null && typeof Intl === "object") {
            var parts = new Intl.NumberFormat(tag).formatToParts(1.5);
            for (var j = 0; j < parts.length; ++j) {
                var text = parts[j].value;
                if (parts[j].type === "decimal" && text.length === 1 && text.charCodeAt(0) < 128) {
                    mark = text.charCodeAt(0);
                }
            }
        }
    } catch (e) {
        mark = 46;
    }
    return mark;
});
// clang-format on

char loadDecimalMark() { return static_cast<char>(voltiraWebDecimalMark()); }
