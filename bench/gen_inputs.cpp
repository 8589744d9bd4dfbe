// Writes the benchmark inputs, always the same for the same seeds. With a SCALE, every count is
// divided by it: small inputs for checking the outputs without timing them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct File {
    std::FILE* f;
    explicit File(const std::string& path) : f(std::fopen(path.c_str(), "w")) {}
    ~File() { std::fclose(f); }
    void line(long long value) { std::fprintf(f, "%lld\n", value); }
};

void keys_file(const std::string& dir, const std::string& name, const std::vector<std::int32_t>& keys)
{
    File dialogue(dir + "/" + name + ".txt");
    File bare(dir + "/" + name + ".keys"); // the same keys alone, one a line, for sort | uniq
    dialogue.line(static_cast<long long>(keys.size()));
    for (const std::int32_t key : keys) {
        dialogue.line(key);
        bare.line(key);
    }
}

std::vector<std::int32_t> random_keys(std::size_t count, std::uint32_t seed, std::int64_t low, std::int64_t high)
{
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::int64_t> pick(low, high);
    std::vector<std::int32_t> keys(count);
    for (std::int32_t& key : keys) {
        key = static_cast<std::int32_t>(pick(random));
    }
    return keys;
}

} // namespace

int main(int argc, char** argv)
{
    const long scale = argc == 3 ? std::atol(argv[2]) : 1;
    if ((argc != 2 && argc != 3) || scale < 1) {
        std::fprintf(stderr, "usage: gen_inputs DIR [SCALE]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const auto scaled = [&](std::size_t count) { return std::max<std::size_t>(count / static_cast<std::size_t>(scale), 1); };
    keys_file(dir, "random", random_keys(scaled(1000000), 1, INT32_MIN, INT32_MAX));
    keys_file(dir, "range1000", random_keys(scaled(1000000), 2, 0, 999));
    std::vector<std::int32_t> ascending(scaled(1000000));
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        ascending[i] = static_cast<std::int32_t>(i + 1);
    }
    keys_file(dir, "ascending", ascending);
    keys_file(dir, "random10m", random_keys(scaled(10000000), 5, INT32_MIN, INT32_MAX));

    {
        // 20,000 keys, then 200 removals of keys present at that moment, then the empty line.
        const std::vector<std::int32_t> keys = random_keys(std::max<std::size_t>(scaled(20000), 400), 3, INT32_MIN, INT32_MAX);
        File dialogue(dir + "/removal.txt");
        dialogue.line(static_cast<long long>(keys.size()));
        for (const std::int32_t key : keys) {
            dialogue.line(key);
        }
        std::vector<std::int32_t> present = keys;
        std::mt19937_64 random(4);
        for (int i = 0; i < 200; ++i) {
            std::uniform_int_distribution<std::size_t> pick(0, present.size() - 1);
            const std::size_t at = pick(random);
            dialogue.line(present[at]);
            // Remove every copy, since one removal takes the whole node.
            const std::int32_t gone = present[at];
            std::erase(present, gone);
        }
        std::fputs("\n", dialogue.f);
    }
    {
        File dialogue(dir + "/balanced.txt");
        const std::size_t values = scaled(1000000);
        dialogue.line(static_cast<long long>(values));
        std::mt19937_64 random(6);
        std::uniform_int_distribution<int> letter('A', 'Z');
        for (std::size_t i = 0; i < values; ++i) {
            std::fprintf(dialogue.f, "%c\n", letter(random));
        }
    }
    return 0;
}
