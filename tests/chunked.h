#pragma once
// Input in memory handed over a few bytes at a time, so that lines straddle every kind of boundary
// between reads, as they do when a person types or a pipe delivers.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "console/line_input.h"

namespace test {

inline console::LineInput::Reader chunked(std::string_view bytes, std::size_t chunk)
{
    return [bytes, chunk](std::span<char> room) mutable {
        const std::size_t size = std::min({room.size(), bytes.size(), chunk});
        if (size > 0) {
            std::memcpy(room.data(), bytes.data(), size);
            bytes.remove_prefix(size);
        }
        return static_cast<long>(size);
    };
}

} // namespace test
