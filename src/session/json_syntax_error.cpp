#include "session/json_syntax_error.h"

#include <algorithm>

namespace corvane::batch {

namespace {

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool escape_at(const std::string& text, std::size_t at) { return text.compare(at, 2, "\\u") == 0; }

// The parser's message reads "... syntax error while parsing <what> - <why>".
std::string parsed_part(const std::string& message) {
    const std::size_t from = message.find("while parsing ");
    if (from == std::string::npos) return {};
    const std::size_t start = from + 14;
    return message.substr(start, message.find(" - ", start) - start);
}

// What was expected where a token could not be read or did not fit, when the
// token itself is not the cause.
std::string expected_in(const std::string& part) {
    if (part == "object key") return "expected key string";
    if (part == "object separator") return "expected ':'";
    if (part == "array") return "expected ']' or ','";
    if (part == "object") return "expected '}' or ','";
    return "expected value";
}

// A high surrogate not followed by a low one; `last` is the index of the
// last character read.
std::string after_high_surrogate(const std::string& text, std::size_t last) {
    if (last >= 11 && escape_at(text, last - 11) && escape_at(text, last - 5))
        return "expected low surrogate after high surrogate";
    if (last >= 7 && text[last - 1] == '\\' && escape_at(text, last - 7))
        return "expected codepoint reference after high surrogate";
    return "invalid codepoint, stray high surrogate";
}

std::string string_error(const std::string& fault, const std::string& text, std::size_t last) {
    if (has(fault, "missing closing quote")) return "unterminated string";
    if (has(fault, "forbidden character after backslash") || has(fault, "must be followed by 4 hex digits"))
        return "invalid escape sequence";
    if (has(fault, "must follow U+D800")) return "invalid codepoint, stray low surrogate";
    if (has(fault, "must be followed by U+DC00")) return after_high_surrogate(text, last);
    return "invalid code sequence";  // a control character or a byte that is not UTF-8
}

// The first letter of a word ending at `last`, or the character there when
// no letter comes before it: true, false and null are told by it.
char word_start(const std::string& text, std::size_t last) {
    std::size_t first = std::min(last, text.size());
    while (first > 0 && text[first - 1] >= 'a' && text[first - 1] <= 'z') --first;
    return first < text.size() ? text[first] : '\0';
}

std::string value_error(const std::string& fault, const std::string& text, std::size_t last) {
    if (has(fault, "expected digit after '-'")) return "expected digits after -";
    if (has(fault, "expected digit after '.'")) return "need at least one digit after '.'";
    if (has(fault, "exponent")) return "need at least one digit in exponent";
    if (has(fault, "invalid literal")) {
        const char first = word_start(text, last);
        if (first == 't') return "expected 'true'";
        if (first == 'f') return "expected 'false'";
        if (first == 'n') return "expected 'null'";
    }
    return "expected value";
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The parser's message quotes what it read, which may hold any text: only
// its own parts are looked at.
std::string wording(const std::string& text, std::size_t last, const std::string& message) {
    if (ends_with(message, "; expected end of input")) return "garbage after data";
    const std::string part = parsed_part(message);
    const std::size_t why_at = message.find(" - ");
    if (part.empty() || why_at == std::string::npos) {
        const std::size_t own = message.find("] ");  // after the parser's "[json.exception...]"
        return own == std::string::npos ? message : message.substr(own + 2);
    }
    const std::string why = message.substr(why_at + 3);
    // A token the parser could not read is told by its own fault where a value or key may start.
    if (const std::size_t read_at = why.find("; last read: '"); read_at != std::string::npos) {
        const std::string fault = why.substr(0, read_at);
        const bool token_starts_here = part == "value" || part == "object key";
        if (token_starts_here && has(fault, "invalid string")) return string_error(fault, text, last);
        if (part == "value") return value_error(fault, text, last);
    }
    return expected_in(part);
}

}  // namespace

OptionCheck json_text_fault(const std::string& text) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string::npos) return std::nullopt;
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
    return OptionError{"is not valid JSON (line " + std::to_string(line) + ": a NUL byte)"};
}

std::string json_syntax_error(const std::string& text, std::size_t bytes_read, const std::string& parser_message) {
    // The line the last character read stands on (a newline read last ends
    // its line), or the last line when the parser reached the end.
    const std::size_t last = bytes_read == 0 ? 0 : bytes_read - 1;
    const auto counted = text.begin() + static_cast<std::ptrdiff_t>(std::min(last, text.size()));
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), counted, '\n'));
    return "line " + std::to_string(line) + ": " + wording(text, last, parser_message);
}

int json_nesting_depth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char ch : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                in_string = false;
        } else if (ch == '"') {
            in_string = true;
        } else if (ch == '[' || ch == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace corvane::batch
