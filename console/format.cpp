/*
 * Converts print's integers to decimal in place, returning the end without a terminating null.
 */
#include "console/format.h"

#include <charconv>

namespace console::detail {

char* put_decimal(char* at, std::int32_t value) { return std::to_chars(at, at + 11, value).ptr; }
char* put_decimal(char* at, std::uint32_t value) { return std::to_chars(at, at + 10, value).ptr; }

} // namespace console::detail
