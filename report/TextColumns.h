#pragma once
// Keeping voltira-calc's texts within the 80 columns of a terminal.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kTextColumns = 80;

// The columns `line` takes on a terminal: one per UTF-8 character (every byte
// but a continuation byte 10xxxxxx counts one).
//   "abc" -> 3;   "R = 5 \xce\xa9" (Omega, two bytes) -> 7;   "" -> 0
std::size_t columnsOf(std::string_view line);

// Breaks every line of `text` wider than `columns` at a space that keeps it
// within them: the last one after a comma, semicolon or colon or before a
// parenthesis when that leaves at least half the columns on the line,
// otherwise the last one. The rest continues on the next line, indented by the
// line's own leading spaces plus `hangingIndent`, and is broken again where
// it is still too wide. The spaces at a break are dropped. A line that has no
// such space (one long word, a long file name) stays as it is. Line ends are
// kept; nothing else changes.
//   ("  aaa bbb ccc", 10, 4)  -> "  aaa bbb\n      ccc"
//   ("x: aa, bb cc dd", 12, 4) -> "x: aa,\n    bb cc dd"
//   ("aaaaaaaaaaaa b", 10, 4) -> "aaaaaaaaaaaa b"   (no space within 10 columns)
//   ("short\n", 10, 4)        -> "short\n"
std::string fitToColumns(std::string_view text, std::size_t columns = kTextColumns, std::size_t hangingIndent = 4);
