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

// A count line, read as scanf's "%d" reads it: leading white space, an optional sign, digits
// gathered in 64 bits (saturating beyond that range), of which the low 32 are kept. Nothing when
// the line holds no digits where the number should start.
std::optional<std::int32_t> parse_count(std::string_view line);

// A key line: leading white space, an optional sign, then digits in wrapping 32-bit arithmetic;
// whatever follows is ignored, and a line without digits gives 0.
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
// kept in a few bytes however long the line: its first character, the sign and the digits of its
// number. `text()` is a short line that every reading above, and the test for the empty line, take
// exactly as they take the whole line. Carriage returns are no part of a line and are passed over.
class LineGist {
public:
    void add(std::string_view piece);
    std::string text() const;

private:
    enum class Stage { empty, blanks, sign, digits, done };
    Stage stage_ = Stage::empty;
    char first_ = 0;
    std::array<char, 4> head_{}; // the line's first bytes, for its first character
    std::size_t head_size_ = 0;
    char sign_ = 0;
    static constexpr std::size_t widest_kept = 20; // more digits than this are past the 64-bit range
    std::array<char, widest_kept> digits_{};        // the first significant digits
    std::size_t significant_ = 0;    // how many significant digits, counted up to one past the kept
    bool zeros_ = false;             // a digit was seen, if only zeros
    std::uint32_t low_bits_ = 0;     // the number modulo 2^32
};

} // namespace console
