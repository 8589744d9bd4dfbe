#pragma once
// An independent reading of a dialogue's input, written from the rules of the text and not from
// the console's code: lines end at line feeds, carriage returns vanish, byte 26 ends everything,
// a byte-order mark at the start is looked at, and a number is read the way the C library reads
// one.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oracle {

inline std::vector<std::string> lines_of(std::string_view input)
{
    input = input.substr(0, input.find('\x1a'));
    // A UTF-8 byte-order mark at the start is no part of the first line; a UTF-16 one leaves no
    // lines at all.
    if (input.starts_with("\xEF\xBB\xBF")) {
        input.remove_prefix(3);
    } else if (input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF")) {
        return {};
    }
    std::vector<std::string> lines;
    std::string line;
    for (const char c : input) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// scanf's "%d" on a count line: strtoll's number, cut to its low 32 bits; nothing without digits.
inline std::optional<std::int32_t> count_of(const std::string& line)
{
    const char* begin = line.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(value)));
}

// A key line: the number's decimal value modulo 2^32, read as signed; 0 without digits.
inline std::int32_t key_of(const std::string& line)
{
    std::size_t at = line.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string::npos) {
        return 0;
    }
    const bool negative = line[at] == '-';
    at += line[at] == '-' || line[at] == '+' ? 1 : 0;
    std::uint64_t value = 0;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
        value = (value * 10 + static_cast<std::uint64_t>(line[at] - '0')) % (std::uint64_t{1} << 32);
    }
    if (negative) {
        value = ((std::uint64_t{1} << 32) - value) % (std::uint64_t{1} << 32);
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// A value line's character: the code point of a UTF-8 character at the start, decoded and judged
// by its value (no shorter form could write it, no surrogate, none past U+10FFFF), taken whole;
// else the first byte; the blank for the empty line.
inline std::string value_of(const std::string& line)
{
    if (line.empty()) {
        return " ";
    }
    const auto lead = static_cast<unsigned char>(line[0]);
    const std::size_t length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC0 && lead < 0xE0 ? 2 : 1;
    if (length == 1 || line.size() < length) {
        return line.substr(0, 1);
    }
    std::uint32_t code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(line[i]);
        if ((next & 0xC0) != 0x80) {
            return line.substr(0, 1);
        }
        code = code << 6 | (next & 0x3Fu);
    }
    const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool sound = code >= shortest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    return line.substr(0, sound ? length : 1);
}

// The input's lines, taken one at a time as a dialogue takes them.
struct Lines {
    std::vector<std::string> all;
    std::size_t next = 0;
    bool ended = false; // a read has found no line

    explicit Lines(std::string_view input) : all(lines_of(input)) {}

    const std::string* take()
    {
        if (next == all.size()) {
            ended = true;
            return nullptr;
        }
        return &all[next++];
    }
};

} // namespace oracle
