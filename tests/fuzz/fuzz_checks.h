#pragma once
// What every fuzz target checks besides "no crash": the tree's invariants after each operation,
// and output made only of the dialogue's own pieces.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "tests/tree_check.h"

namespace fuzz {

inline void fail(const char* what, std::string_view detail = {})
{
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void check_avl(const AvlNode* root)
{
    if (const std::string fault = check::avl_fault(root); !fault.empty()) {
        fail("AVL invariant broken", fault);
    }
}

// Runs a dialogue on the fuzzer's bytes as its input and returns its output. The input arrives in
// small reads, of a size the input picks, so that lines straddle every kind of boundary.
template <class Dialogue>
std::string run_in_memory(const std::uint8_t* data, std::size_t size, Dialogue dialogue)
{
    std::string out;
    {
        console::Console con(console::Source{.bytes = {reinterpret_cast<const char*>(data), size},
                                             .chunk = 1 + size % 17},
                             console::Sink{.text = &out});
        dialogue(con);
    }
    return out;
}

inline bool take(std::string_view& out, std::string_view text)
{
    if (!out.starts_with(text)) {
        return false;
    }
    out.remove_prefix(text.size());
    return true;
}

// Digits, with a minus sign first when `signed_number`; no leading zero but for 0 itself.
inline bool take_number(std::string_view& out, bool signed_number, std::int64_t& value)
{
    const bool negative = signed_number && take(out, "-");
    std::size_t digits = 0;
    value = 0;
    while (digits < out.size() && digits < 11 && out[digits] >= '0' && out[digits] <= '9') {
        value = value * 10 + (out[digits] - '0');
        ++digits;
    }
    if (digits == 0 || (digits > 1 && out[0] == '0') || (negative && value == 0)) {
        return false;
    }
    out.remove_prefix(digits);
    value = negative ? -value : value;
    return value >= INT32_MIN && value <= INT32_MAX;
}

// Output of either AVL program: prompts, absent-key messages and listing lines
// ("<blanks><key> com <count of at least 1> ocorrencia(s)"), in any order.
inline void check_avl_output(std::string_view out)
{
    std::int64_t number = 0;
    while (!out.empty()) {
        const std::string_view at = out;
        if (take(out, "Indique o numero de nos a ler (0=fim): ") ||
            take(out, "Indique o numero de nos a ler (<enter>=fim): ") ||
            take(out, "Forneca o no a remover (<enter> para encerrar): ")) {
            continue;
        }
        if (take(out, "Forneca o no ")) {
            if (!take_number(out, false, number) || number < 1 || !take(out, ": ")) {
                fail("malformed key prompt", at.substr(0, 80));
            }
            continue;
        }
        if (take(out, "O no ")) {
            if (!take_number(out, true, number) || !take(out, " nao se encontra na arvore\n")) {
                fail("malformed absent-key message", at.substr(0, 80));
            }
            continue;
        }
        while (take(out, " ")) {
        }
        if (!take_number(out, true, number) || !take(out, " com ") || !take_number(out, false, number) ||
            number < 1 || !take(out, " ocorrencia(s)\n")) {
            fail("malformed listing line", at.substr(0, 80));
        }
    }
}

} // namespace fuzz
