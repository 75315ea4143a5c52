#include "report/TextColumns.h"

namespace {

std::size_t leadingSpaces(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? line.size() : first;
}

// The byte index of the space to break `line` at, or npos: a space after the
// indent with at most `columns` columns before it. The last one that follows
// a comma, semicolon or colon, or stands before a parenthesis, is taken when
// it leaves at least half the columns on the line, so that a clause moves
// down whole rather than a lone unit ("0.36 W" split from its "W").
std::size_t breakAt(std::string_view line, std::size_t columns) {
    const std::size_t indent = leadingSpaces(line);
    std::size_t found = std::string_view::npos;
    std::size_t between = std::string_view::npos;
    std::size_t used = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if ((byte & 0xC0) == 0x80) continue;
        if (used > columns) break;
        if (byte == ' ' && i > indent) {
            found = i;
            const char before = line[i - 1];
            const bool clauseEnds = before == ',' || before == ';' || before == ':';
            const bool clauseBegins = i + 1 < line.size() && line[i + 1] == '(';
            if ((clauseEnds || clauseBegins) && used >= columns / 2) between = i;
        }
        ++used;
    }
    return between != std::string_view::npos ? between : found;
}

void fitLine(std::string_view line, std::size_t columns, std::size_t hangingIndent, std::string& out) {
    const std::string continuation(leadingSpaces(line) + hangingIndent, ' ');
    std::string rest(line);
    while (columnsOf(rest) > columns) {
        const std::size_t space = breakAt(rest, columns);
        if (space == std::string_view::npos) break;
        std::size_t headEnd = space;
        while (headEnd > 0 && rest[headEnd - 1] == ' ') --headEnd;
        std::size_t tailBegin = space;
        while (tailBegin < rest.size() && rest[tailBegin] == ' ') ++tailBegin;
        out.append(rest, 0, headEnd);
        if (tailBegin == rest.size()) return;  // only blanks were left over
        out += '\n';
        rest = continuation + rest.substr(tailBegin);
    }
    out += rest;
}

}  // namespace

std::size_t columnsOf(std::string_view line) {
    std::size_t count = 0;
    for (const char c : line) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string fitToColumns(std::string_view text, std::size_t columns, std::size_t hangingIndent) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            fitLine(text.substr(start), columns, hangingIndent, out);
            break;
        }
        fitLine(text.substr(start, end - start), columns, hangingIndent, out);
        out += '\n';
        start = end + 1;
    }
    return out;
}
