#pragma once
// How a line becomes a number or a character. White space is what the C library's isspace calls
// so in the "C" locale: bytes 9 to 13 and the blank, and no byte from 128 up.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The number at the start of a line, in the one grammar both readings share: white space, an
// optional sign, then digits, each added to a `Value`, which says what a digit does to the number
// (it wraps, or it saturates). The line may come whole or in pieces, as a line too long to keep
// streams by; either way it reads the same.
template <class Value>
class NumberScan {
public:
    // Takes the next piece of the line (carriage returns already out); false once the number has
    // ended, when nothing further can change it.
    bool add(std::string_view piece)
    {
        const char* at = piece.data();
        const char* const end = at + piece.size();
        switch (stage_) {
        case Stage::blanks:
            while (at != end && is_space(*at)) {
                ++at;
            }
            if (at == end) {
                return true;
            }
            if (*at == '+' || *at == '-') {
                sign_ = *at++;
            }
            stage_ = Stage::sign;
            [[fallthrough]];
        case Stage::sign:
            if (at == end) {
                return true;
            }
            if (!is_digit(*at)) {
                stage_ = Stage::done;
                return false;
            }
            stage_ = Stage::digits;
            value_.start(sign_ == '-');
            [[fallthrough]];
        case Stage::digits:
            while (at != end && is_digit(*at)) {
                value_.add_digit(static_cast<unsigned>(*at++ - '0'));
            }
            if (at == end) {
                return true;
            }
            stage_ = Stage::done;
            [[fallthrough]];
        case Stage::done:
            break;
        }
        return false;
    }

    bool has_digits() const { return value_.started(); }
    char sign() const { return sign_; } // '+', '-', or 0 for none
    const Value& value() const { return value_; }

    // White space is what the C library's isspace calls so in the "C" locale.
    static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

private:
    enum class Stage { blanks, sign, digits, done };
    Stage stage_ = Stage::blanks;
    char sign_ = 0;
    Value value_;
};

// A key's digits: the number modulo 2^32, wrapping as unsigned arithmetic does.
class WrappingValue {
public:
    void start(bool negative)
    {
        negative_ = negative;
        started_ = true;
    }
    void add_digit(unsigned digit) { bits_ = bits_ * 10 + digit; }
    bool started() const { return started_; }
    std::uint32_t low_bits() const { return negative_ ? 0 - bits_ : bits_; }

private:
    std::uint32_t bits_ = 0;
    bool negative_ = false;
    bool started_ = false;
};

// A count's digits: the magnitude in 64 bits, stopping at the first value past the signed 64-bit
// range on its side, as strtoll does.
class SaturatingValue {
public:
    void start(bool negative)
    {
        negative_ = negative;
        limit_ = negative ? std::uint64_t{INT64_MAX} + 1 : std::uint64_t{INT64_MAX};
        started_ = true;
    }
    void add_digit(unsigned digit)
    {
        if (magnitude_ > (limit_ - digit) / 10) {
            magnitude_ = limit_;
            saturated_ = true;
        } else {
            magnitude_ = magnitude_ * 10 + digit;
        }
    }
    bool started() const { return started_; }
    bool negative() const { return negative_; }
    bool saturated() const { return saturated_; }
    std::uint64_t magnitude() const { return magnitude_; }
    std::uint64_t bits() const { return negative_ ? 0 - magnitude_ : magnitude_; }

private:
    std::uint64_t magnitude_ = 0;
    std::uint64_t limit_ = INT64_MAX;
    bool negative_ = false;
    bool saturated_ = false;
    bool started_ = false;
};

// A count line, read as scanf's "%d" reads it: the number gathered in 64 bits (saturating beyond
// that range), of which the low 32 are kept. Nothing when the line holds no digits where the
// number should start.
std::optional<std::int32_t> parse_count(std::string_view line);

// A key line: the number in wrapping 32-bit arithmetic; whatever follows is ignored, and a line
// without digits gives 0.
std::int32_t parse_key(std::string_view line);

// One character as typed: a single byte, or the two to four bytes of one UTF-8 character.
struct Character {
    std::array<char, 4> bytes{};
    std::uint8_t size = 0;

    std::string_view text() const { return {bytes.data(), size}; }
    bool operator==(const Character&) const = default;
};

// A value line: its first character as typed (a blank included); nothing for the empty line. A
// line that begins with a well-formed UTF-8 character gives that whole character, so that what a
// person types on a UTF-8 terminal comes back whole. Any other byte stands for itself: ASCII, and
// the characters of single-byte code pages such as the Windows console's.
std::optional<Character> first_char(std::string_view line);

// What the three readings above take from a line, gathered as the line streams by in pieces,
// kept in a few bytes however long the line: its first character and the two scans of its number.
// `text()` is a short line that every reading above, and the test for the empty line, take
// exactly as they take the whole line. Carriage returns are no part of a line and are passed over.
class LineGist {
public:
    void add(std::string_view piece);
    std::string text() const;

private:
    void add_to_scans(std::string_view piece);

    std::array<char, 4> head_{}; // the line's first bytes, for its first character
    std::size_t head_size_ = 0;
    bool scanning_ = true;        // the number may still change
    NumberScan<WrappingValue> key_;
    NumberScan<SaturatingValue> count_;
};

} // namespace console
