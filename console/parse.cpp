#include "console/parse.h"

#include <algorithm>
#include <cstdio>

namespace console {

std::optional<std::int32_t> parse_count(std::string_view line)
{
    NumberScan<SaturatingValue> scan;
    scan.add(line);
    if (!scan.has_digits()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(scan.value().bits()));
}

std::int32_t parse_key(std::string_view line)
{
    NumberScan<WrappingValue> scan;
    scan.add(line);
    return static_cast<std::int32_t>(scan.value().low_bits());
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
    // Carriage returns are taken out piece by piece, so that the scans see the line as it reads.
    while (!piece.empty() && (scanning_ || head_size_ < head_.size())) {
        const std::size_t stop = std::min(piece.find('\r'), piece.size());
        const std::string_view run = piece.substr(0, stop);
        const std::size_t to_head = std::min(run.size(), head_.size() - head_size_);
        std::copy_n(run.begin(), to_head, head_.begin() + static_cast<std::ptrdiff_t>(head_size_));
        head_size_ += to_head;
        if (scanning_ && !run.empty()) {
            add_to_scans(run);
        }
        piece.remove_prefix(std::min(stop + 1, piece.size()));
    }
}

void LineGist::add_to_scans(std::string_view piece)
{
    const bool key_goes_on = key_.add(piece);
    const bool count_goes_on = count_.add(piece);
    scanning_ = key_goes_on || count_goes_on;
}

std::string LineGist::text() const
{
    std::string line;
    if (head_size_ == 0) {
        return line; // nothing but carriage returns, if anything
    }
    const char first = head_[0];
    if (!count_.has_digits()) {
        // No reading takes the line further than its first character.
        const std::optional<Character> character = first_char({head_.data(), head_size_});
        return std::string(character->text());
    }
    if (NumberScan<WrappingValue>::is_space(first) || first == '0') {
        line += first; // the first byte as typed; a zero before the number changes nothing
    }
    if (count_.sign() != 0) {
        line += count_.sign();
    }
    const SaturatingValue& count = count_.value();
    char digits[24];
    if (!count.saturated()) {
        std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(count.magnitude()));
        line += digits;
        return line;
    }
    // Past the 64-bit range: it stands as a lead digit and twenty more, a number past that range
    // like the one typed, with the same low 32 bits. The lead is the line's own first byte when the
    // number starts the line.
    const char lead = first >= '1' && first <= '9' ? first : '1';
    std::uint32_t lead_low_bits = static_cast<std::uint32_t>(lead - '0');
    for (int i = 0; i < 20; ++i) {
        lead_low_bits *= 10;
    }
    const std::uint32_t magnitude_low_bits = count.negative() ? 0 - key_.value().low_bits() : key_.value().low_bits();
    std::snprintf(digits, sizeof digits, "%020lu", static_cast<unsigned long>(magnitude_low_bits - lead_low_bits));
    line += lead;
    line += digits;
    return line;
}

} // namespace console
