#pragma once
// A dialogue's output: gathered in one buffer and written in big blocks, so that a million keys
// cost a few hundred writes, not a million. It goes out when flushed (the line input flushes it
// before it waits for the person), when the buffer is full, and at the end.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace console {

class Output {
public:
    explicit Output(int fd); // to a file descriptor; see system_io.h for what a failed write does
    Output();                // kept in memory, for text()
    ~Output();               // flushes what is left
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void flush();
    void write_blanks(std::size_t count);

    // What an output kept in memory has received since the last call.
    std::string take_text();

    // How many bytes have been written so far, and whether the last of them was a line feed
    // (false before any): for following where a screen's cursor stands.
    std::uint64_t bytes_written() const { return flushed_ + used_; }
    bool ends_line() const { return used_ > 0 ? buffer_[used_ - 1] == '\n' : last_flushed_ == '\n'; }

    // Room for `size` bytes at the end of the buffer, flushing it first when needed; `commit` then
    // says where the written bytes end. For print below.
    char* reserve(std::size_t size)
    {
        if (size > capacity - used_) {
            flush();
        }
        return buffer_.get() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

    static constexpr std::size_t capacity = 128 * 1024;

private:
    int fd_ = -1;
    std::string kept_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::uint64_t flushed_ = 0;
    char last_flushed_ = 0;
};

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
