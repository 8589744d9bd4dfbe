// Micro-benchmarks of the tree operations and the listing, beside std::map where one compares.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "avl/avl_tree.h"
#include "console/list_tree.h"
#include "console/parse.h"

namespace {

// The fixed seed gives the same keys on every call with the same count, so the tree and std::map
// are timed on equal work. The cast maps the generator's 32-bit values onto the whole signed
// range, negative keys included.
std::vector<std::int32_t> random_keys(std::size_t count)
{
    std::mt19937 random(42);
    std::vector<std::int32_t> keys(count);
    for (std::int32_t& key : keys) {
        key = static_cast<std::int32_t>(random());
    }
    return keys;
}

void insert_key_random(benchmark::State& state)
{
    const auto keys = random_keys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Store and tree start empty in each round, so the time covers building the whole tree and
        // also destroying the store.
        store::NodeStore<AvlNode> nodes;
        AvlNode* root = nullptr;
        bool grew = false;
        for (const std::int32_t key : keys) {
            insert_key(key, root, grew, nodes);
        }
        // Keeps the compiler from dropping the insertions as work whose result is unused.
        benchmark::DoNotOptimize(root);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(insert_key_random)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The counterpart of insert_key_random: operator[] creates a missing count as 0 and the increment
// makes it 1, so repeated keys are counted here as well.
void std_map_random(benchmark::State& state)
{
    const auto keys = random_keys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::map<std::int32_t, std::int32_t> counts;
        for (const std::int32_t key : keys) {
            ++counts[key];
        }
        benchmark::DoNotOptimize(counts);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(std_map_random)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The tree is filled before the timed loop. Each round takes out one key and puts it back, so the
// set of keys is the same at the start of every round.
void remove_key_then_insert(benchmark::State& state)
{
    const auto keys = random_keys(static_cast<std::size_t>(state.range(0)));
    store::NodeStore<AvlNode> nodes;
    AvlNode* root = nullptr;
    bool changed = false;
    for (const std::int32_t key : keys) {
        insert_key(key, root, changed, nodes);
    }
    // remove_key writes only about absent keys, and every key asked for here is present, so
    // nothing is written to this output.
    console::Output sink;
    std::size_t next = 0;
    for (auto _ : state) {
        // Wraps round to the first key after the last, since the number of rounds is chosen by the
        // benchmark library and may exceed the number of keys.
        const std::int32_t key = keys[next++ % keys.size()];
        remove_key(key, root, changed, sink);
        insert_key(key, root, changed, nodes);
    }
}
BENCHMARK(remove_key_then_insert)->Arg(20000)->Arg(1000000);

// The same walk over the same keys as remove_key_then_insert, on std::map.
void std_map_erase_then_insert(benchmark::State& state)
{
    const auto keys = random_keys(static_cast<std::size_t>(state.range(0)));
    std::map<std::int32_t, std::int32_t> counts;
    for (const std::int32_t key : keys) {
        ++counts[key];
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const std::int32_t key = keys[next++ % keys.size()];
        counts.erase(key);
        ++counts[key];
    }
}
BENCHMARK(std_map_erase_then_insert)->Arg(20000)->Arg(1000000);

void list_tree_20000(benchmark::State& state)
{
    const auto keys = random_keys(20000);
    store::NodeStore<AvlNode> nodes;
    AvlNode* root = nullptr;
    bool grew = false;
    for (const std::int32_t key : keys) {
        insert_key(key, root, grew, nodes);
    }
    console::Output sink;
    // The tree is built once outside the loop, so only the listing and the taking of its text are
    // timed.
    for (auto _ : state) {
        console::list_tree(sink, root, 0);
        benchmark::DoNotOptimize(sink.take_text());
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(list_tree_20000)->Unit(benchmark::kMicrosecond);

} // namespace

// Key lines as a file holds them, read one after another: the parse alone.
void parse_key_lines(benchmark::State& state)
{
    std::mt19937 random(9);
    std::vector<std::string> lines(100000);
    for (std::string& line : lines) {
        // An argument of 0 gives keys from the whole 32-bit range, with up to ten digits and
        // perhaps a sign; otherwise keys run from 0 to 999. Making the strings beforehand keeps
        // std::to_string out of the timing.
        line = std::to_string(state.range(0) == 0 ? static_cast<std::int32_t>(random()) : static_cast<std::int32_t>(random() % 1000));
    }
    for (auto _ : state) {
        // Unsigned, because the sum of so many keys may wrap, which would be undefined for a
        // signed type.
        std::uint32_t sum = 0;
        for (const std::string& line : lines) {
            sum += static_cast<std::uint32_t>(console::parse_key(line));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(parse_key_lines)->Arg(0)->Arg(1000);

BENCHMARK_MAIN();
