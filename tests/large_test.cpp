// Each AVL program on a tree large enough for the key phase to look ahead, its listings checked
// against std::map and against the AVL rules that the listing's indentation must obey.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/dialogue_text.h"
#include "tests/listing_check.h"
#include "tests/process.h"

namespace {

using namespace text;

constexpr int key_count = 120000; // about 3.6 MB of nodes: well past where looking ahead starts

// Random keys over the whole 32-bit range, every tenth a repeat of an earlier one.
std::vector<std::int32_t> random_keys()
{
    std::mt19937 random(2026);
    std::vector<std::int32_t> keys;
    for (int i = 0; i < key_count; ++i) {
        keys.push_back(i % 10 == 9 ? keys[random() % keys.size()] : static_cast<std::int32_t>(random()));
    }
    return keys;
}

std::string key_lines(const std::vector<std::int32_t>& keys, std::map<std::int32_t, std::int32_t>& counts)
{
    std::string input = std::to_string(keys.size()) + "\n";
    for (const std::int32_t key : keys) {
        input += std::to_string(key) + "\n";
        ++counts[key];
    }
    return input;
}

// Takes `text` off the front of `out`, or says what stands there instead.
::testing::AssertionResult take(std::string_view& out, std::string_view text)
{
    if (!out.starts_with(text)) {
        return ::testing::AssertionFailure() << "expected \"" << text.substr(0, 60) << "\", found \""
                                             << out.substr(0, 60) << "\"";
    }
    out.remove_prefix(text.size());
    return ::testing::AssertionSuccess();
}

// avl-count on `keys`: every prompt, then a listing of exactly their counts as a valid AVL tree.
void expect_counted(const std::vector<std::int32_t>& keys)
{
    std::map<std::int32_t, std::int32_t> counts;
    const std::string input = key_lines(keys, counts);
    const process::Result result = process::run(AVL_COUNT, input, {.seconds = 120});
    ASSERT_EQ(result.exit_code, 0);
    std::string_view out = result.out;
    ASSERT_TRUE(take(out, count_prompt + key_prompts(static_cast<int>(keys.size()))));
    EXPECT_EQ(check::avl_listing_fault(out, counts), "");
    EXPECT_EQ(out, "");
}

TEST(LargeTree, AvlCountListsEveryKeyInAValidTree)
{
    expect_counted(random_keys());
}

// Keys that mostly come again, and some that come late, so that both the lookup of present keys
// and the insertion of new ones run side by side.
TEST(LargeTree, AvlCountCountsKeysThatComeAgain)
{
    std::mt19937 random(7);
    std::vector<std::int32_t> keys;
    for (int i = 0; i < key_count; ++i) {
        const auto range = static_cast<std::uint32_t>(i < key_count / 2 ? 3000 : 9000);
        keys.push_back(static_cast<std::int32_t>(random() % range) - 1500);
    }
    expect_counted(keys);
}

TEST(LargeTree, AvlInsertRemoveListsEveryKeyAfterEveryRemoval)
{
    const std::vector<std::int32_t> keys = random_keys();
    std::map<std::int32_t, std::int32_t> counts;
    std::string input = key_lines(keys, counts);
    // Present keys, from the middle and the ends of the order, and absent ones.
    const std::vector<std::int32_t> removals = {keys[500], counts.begin()->first, counts.rbegin()->first, keys[500],
                                                keys[77777], 12345};
    for (const std::int32_t key : removals) {
        input += std::to_string(key) + "\n";
    }
    input += "\n";
    const process::Result result = process::run(AVL_INSERT_REMOVE, input, {.seconds = 120});
    ASSERT_EQ(result.exit_code, 0);
    std::string_view out = result.out;
    ASSERT_TRUE(take(out, count_or_enter + key_prompts(key_count)));
    ASSERT_EQ(check::avl_listing_fault(out, counts), "");
    for (const std::int32_t key : removals) {
        ASSERT_TRUE(take(out, removal_prompt));
        if (counts.erase(key) == 0) {
            ASSERT_TRUE(take(out, absent(key)));
        }
        ASSERT_EQ(check::avl_listing_fault(out, counts), "") << "after removing " << key;
    }
    EXPECT_TRUE(take(out, removal_prompt));
    EXPECT_EQ(out, "");
}

} // namespace
