#pragma once
// print: text in the printf notation, with the format taken apart when the program is compiled,
// so that writing a line costs a copy of its pieces and the digits of its numbers.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "console/output.h"

namespace console {

// A format in the printf notation, taken apart when the program is compiled: "%d" stands for a
// decimal integer of at most 32 bits, "%c" for one char, and every other byte for itself.
template <std::size_t N>
struct Format {
    char text[N]{};

    consteval Format(const char (&literal)[N])
    {
        for (std::size_t i = 0; i < N; ++i) {
            text[i] = literal[i];
        }
    }

    static constexpr std::size_t length = N - 1;

    // Every '%' starts "%d" or "%c".
    consteval bool well_formed() const
    {
        for (std::size_t i = 0; i < length; ++i) {
            if (text[i] == '%') {
                if (i + 1 == length || (text[i + 1] != 'd' && text[i + 1] != 'c')) {
                    return false;
                }
                ++i;
            }
        }
        return true;
    }
};

namespace detail {

// The pieces of a format: the literal runs, with a conversion after each run but the last.
template <Format F>
struct Pieces {
    static constexpr std::size_t count = [] {
        std::size_t found = 0;
        for (std::size_t i = 0; i < decltype(F)::length; ++i) {
            if (F.text[i] == '%') {
                ++found;
                ++i;
            }
        }
        return found;
    }();

    static constexpr std::array<std::string_view, count + 1> literal = [] {
        std::array<std::string_view, count + 1> runs{};
        std::size_t begin = 0;
        std::size_t next = 0;
        for (std::size_t i = 0; i < decltype(F)::length; ++i) {
            if (F.text[i] == '%') {
                runs[next++] = std::string_view(F.text + begin, i - begin);
                begin = i + 2;
                ++i;
            }
        }
        runs[next] = std::string_view(F.text + begin, decltype(F)::length - begin);
        return runs;
    }();

    static constexpr std::array<char, count + 1> conversion = [] {
        std::array<char, count + 1> kinds{};
        std::size_t next = 0;
        for (std::size_t i = 0; i + 1 < decltype(F)::length; ++i) {
            if (F.text[i] == '%') {
                kinds[next++] = F.text[++i];
            }
        }
        return kinds;
    }();
};

// The types that hold characters rather than numbers (int8_t and uint8_t are numbers).
template <class T>
concept character_type = std::same_as<T, char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
                         std::same_as<T, char16_t> || std::same_as<T, char32_t>;

// "%d" takes an integer that fits in 32 bits, signed or not, but no bool or character; "%c" a char.
template <class T>
constexpr bool fits(char conversion)
{
    if (conversion == 'd') {
        return std::integral<T> && !std::same_as<T, bool> && !character_type<T> && sizeof(T) <= 4;
    }
    return std::same_as<T, char>;
}

template <Format F, class... Values>
constexpr bool arguments_fit()
{
    using P = Pieces<F>;
    if constexpr (sizeof...(Values) != P::count) {
        return false;
    } else {
        std::size_t next = 0;
        return (fits<Values>(P::conversion[next++]) && ... && true);
    }
}

char* put_decimal(char* at, std::int32_t value);
char* put_decimal(char* at, std::uint32_t value);

inline char* put(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

} // namespace detail

// Writes `F` with each conversion filled by the next value, in order. A value that does not fit
// its conversion, or a count of values that differs from the format's, does not compile.
template <Format F, class... Values>
    requires(F.well_formed() && detail::arguments_fit<F, Values...>())
void print(Output& out, Values... values)
{
    using P = detail::Pieces<F>;
    constexpr std::size_t widest_value = 11; // "-2147483648", "4294967295"
    char* at = out.reserve(decltype(F)::length + widest_value * sizeof...(Values));
    std::size_t piece = 0;
    const auto put_value = [&](auto value) {
        at = detail::put(at, P::literal[piece]);
        if constexpr (std::same_as<decltype(value), char>) {
            *at++ = value;
        } else if constexpr (std::is_signed_v<decltype(value)>) {
            at = detail::put_decimal(at, static_cast<std::int32_t>(value));
        } else {
            at = detail::put_decimal(at, static_cast<std::uint32_t>(value));
        }
        ++piece;
    };
    (put_value(values), ...);
    static_cast<void>(put_value); // a format without conversions uses none
    at = detail::put(at, P::literal[piece]);
    out.commit(at);
}

} // namespace console
