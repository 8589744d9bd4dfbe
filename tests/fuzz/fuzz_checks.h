#pragma once
// What every fuzz target checks besides "no crash": the tree's invariants after each operation,
// and the whole output against the dialogue that an independent reading of the input expects:
// every prompt and message exactly, every listing with the expected keys and counts, in order, and
// the indentation of a valid AVL tree (or, for the balanced tree, exactly the expected lines).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "console/console.h"
#include "tests/chunked.h"
#include "tests/dialogue_text.h"
#include "tests/fuzz/input_oracle.h"
#include "tests/listing_check.h"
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
std::string run_in_memory(std::string_view input, Dialogue dialogue)
{
    console::Console con(test::chunked(input, 1 + input.size() % 17));
    dialogue(con);
    return con.out.take_text();
}

// The output, taken piece by piece as the expected dialogue goes.
struct Walk {
    std::string_view rest;

    void literal(std::string_view text)
    {
        if (!rest.starts_with(text)) {
            fail(("expected \"" + std::string(text) + "\", found").c_str(), rest.substr(0, 80));
        }
        rest.remove_prefix(text.size());
    }

    void avl_listing(const std::map<std::int32_t, std::int32_t>& tree)
    {
        if (const std::string fault = check::avl_listing_fault(rest, tree); !fault.empty()) {
            fail("wrong listing", fault);
        }
    }

    void end() const
    {
        if (!rest.empty()) {
            fail("output beyond the dialogue", rest.substr(0, 80));
        }
    }
};

using Counts = std::map<std::int32_t, std::int32_t>;

inline void expect_key_phase(Walk& walk, oracle::Lines& lines, std::int32_t n, Counts& tree)
{
    for (std::int64_t i = 1; i <= n; ++i) {
        walk.literal("Forneca o no " + std::to_string(i) + ": ");
        const std::string* line = lines.take();
        if (line == nullptr) {
            return;
        }
        std::int32_t& count = tree[oracle::key_of(*line)];
        count += count < INT32_MAX ? 1 : 0;
    }
}

inline void expect_avl_count(std::string_view input, std::string_view out)
{
    oracle::Lines lines(input);
    Walk walk{out};
    walk.literal(text::count_prompt);
    const std::string* line = lines.take();
    Counts tree;
    expect_key_phase(walk, lines, line != nullptr ? oracle::count_of(*line).value_or(0) : 0, tree);
    walk.avl_listing(tree);
    walk.end();
}

inline void expect_avl_insert_remove(std::string_view input, std::string_view out)
{
    oracle::Lines lines(input);
    Walk walk{out};
    walk.literal(text::count_or_enter);
    const std::string* line = lines.take();
    if (line != nullptr && !line->empty()) {
        Counts tree;
        expect_key_phase(walk, lines, oracle::count_of(*line).value_or(0), tree);
        walk.avl_listing(tree);
        while (!lines.ended) {
            walk.literal(text::removal_prompt);
            line = lines.take();
            if (line == nullptr || line->empty()) {
                break;
            }
            const std::int32_t key = oracle::key_of(*line);
            if (tree.erase(key) == 0) {
                walk.literal(text::absent(key));
            }
            walk.avl_listing(tree);
        }
    }
    walk.end();
}

// The perfectly balanced tree of `n` nodes read from `lines`, root first: its prompts checked as
// they come, its listing lines appended to `listing` in order. Stops where the input ends.
inline void expect_balanced(Walk& walk, oracle::Lines& lines, std::int64_t n, int depth, std::string& listing)
{
    if (n == 0 || lines.ended) {
        return;
    }
    walk.literal(text::value_prompt);
    const std::string* line = lines.take();
    if (line == nullptr) {
        return;
    }
    const std::string value = oracle::value_of(*line);
    expect_balanced(walk, lines, n / 2, depth + 1, listing);
    listing += std::string(static_cast<std::size_t>(depth), ' ') + value + "\n";
    expect_balanced(walk, lines, n - n / 2 - 1, depth + 1, listing);
}

inline void expect_balanced_tree(std::string_view input, std::string_view out)
{
    oracle::Lines lines(input);
    Walk walk{out};
    walk.literal(text::count_prompt);
    const std::string* line = lines.take();
    const std::int32_t n = line != nullptr ? oracle::count_of(*line).value_or(0) : 0;
    if (n > 0) {
        std::string listing;
        expect_balanced(walk, lines, n, 0, listing);
        walk.literal(listing);
    }
    walk.end();
}

} // namespace fuzz
