#include "console/parse.h"

#include <algorithm>
#include <cstdio>

namespace console {
namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

std::string_view skip_space(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && is_space(line[i])) {
        ++i;
    }
    return line.substr(i);
}

} // namespace

std::optional<std::int32_t> parse_count(std::string_view line)
{
    line = skip_space(line);
    bool negative = false;
    if (!line.empty() && is_sign(line[0])) {
        negative = line[0] == '-';
        line.remove_prefix(1);
    }
    if (line.empty() || !is_digit(line[0])) {
        return std::nullopt;
    }
    // The magnitude saturates just past the 64-bit range, as strtoll's result would.
    constexpr std::uint64_t most_positive = INT64_MAX;
    const std::uint64_t limit = negative ? most_positive + 1 : most_positive;
    std::uint64_t magnitude = 0;
    for (std::size_t i = 0; i < line.size() && is_digit(line[i]); ++i) {
        const auto digit = static_cast<std::uint64_t>(line[i] - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    const std::uint64_t value = negative ? 0 - magnitude : magnitude;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::int32_t parse_key(std::string_view line)
{
    line = skip_space(line);
    bool negative = false;
    if (!line.empty() && is_sign(line[0])) {
        negative = line[0] == '-';
        line.remove_prefix(1);
    }
    std::uint32_t value = 0; // unsigned, so that overflow wraps as two's complement
    for (std::size_t i = 0; i < line.size() && is_digit(line[i]); ++i) {
        value = value * 10 + static_cast<std::uint32_t>(line[i] - '0');
    }
    return static_cast<std::int32_t>(negative ? 0 - value : value);
}

namespace {

// How many bytes the UTF-8 character at the start of `text` takes, or 0 when no well-formed one
// starts there: the lead byte says how many follow, and the second byte's range rules out overlong
// forms, the surrogates and anything past U+10FFFF.
std::size_t utf8_length(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continues = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    if (text.empty()) {
        return 0;
    }
    const unsigned char lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continues(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const bool second = lead == 0xE0 ? continues(1, 0xA0) : lead == 0xED ? continues(1, 0x80, 0x9F) : continues(1);
        return second && continues(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const bool second = lead == 0xF0 ? continues(1, 0x90) : lead == 0xF4 ? continues(1, 0x80, 0x8F) : continues(1);
        return second && continues(2) && continues(3) ? 4 : 0;
    }
    return 0;
}

} // namespace

std::optional<Character> first_char(std::string_view line)
{
    if (line.empty()) {
        return std::nullopt;
    }
    Character first;
    first.size = static_cast<std::uint8_t>(std::max<std::size_t>(utf8_length(line), 1));
    std::copy_n(line.begin(), first.size, first.bytes.begin());
    return first;
}

void LineGist::add(std::string_view piece)
{
    for (const char c : piece) {
        if (c == '\r') {
            continue;
        }
        if (head_size_ < head_.size()) {
            head_[head_size_++] = c;
        }
        switch (stage_) {
        case Stage::empty:
            first_ = c;
            [[fallthrough]];
        case Stage::blanks:
            if (is_space(c)) {
                stage_ = Stage::blanks;
                continue;
            }
            if (is_sign(c)) {
                sign_ = c;
                stage_ = Stage::sign;
                continue;
            }
            [[fallthrough]];
        case Stage::sign:
            stage_ = is_digit(c) ? Stage::digits : Stage::done;
            [[fallthrough]];
        case Stage::digits:
            if (!is_digit(c)) {
                stage_ = Stage::done;
                continue;
            }
            low_bits_ = low_bits_ * 10 + static_cast<std::uint32_t>(c - '0');
            zeros_ = true;
            if (significant_ == 0 && c == '0') {
                continue;
            }
            if (significant_ < widest_kept) {
                digits_[significant_++] = c;
            } else {
                significant_ = widest_kept + 1; // past the 64-bit range, however far
            }
            continue;
        case Stage::done:
            if (head_size_ == head_.size()) {
                return;
            }
            continue;
        }
    }
}

std::string LineGist::text() const
{
    std::string line;
    if (stage_ == Stage::empty) {
        return line;
    }
    if (is_space(first_) || first_ == '0') {
        line += first_; // the first byte as typed; a zero before the number changes nothing
    }
    if (sign_ != 0) {
        line += sign_;
    }
    if (significant_ <= widest_kept) {
        line.append(digits_.data(), significant_);
        if (significant_ == 0 && zeros_ && first_ != '0') {
            line += '0';
        }
    } else {
        // Too long to keep: it stands as a lead digit and twenty more, a number past the 64-bit
        // range like the one typed, with the same low 32 bits. The lead is the line's own first
        // byte when the number starts the line.
        const char lead = first_ >= '1' && first_ <= '9' ? first_ : '1';
        std::uint32_t lead_low_bits = static_cast<std::uint32_t>(lead - '0');
        for (int i = 0; i < 20; ++i) {
            lead_low_bits *= 10;
        }
        char rest[24];
        std::snprintf(rest, sizeof rest, "%020lu", static_cast<unsigned long>(low_bits_ - lead_low_bits));
        line += lead;
        line += rest;
    }
    if (line.empty()) {
        // A line that starts with something no reading takes further than its first character.
        line.append(head_.data(), head_size_);
    }
    return line;
}

} // namespace console
