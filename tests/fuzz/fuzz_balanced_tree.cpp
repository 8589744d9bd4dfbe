/*
 * Builds a balanced tree from the fuzzer's bytes, passing each root the dialogue hands over to
 * check_shape, then compares prompts and listing with the oracle's.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "programs/balanced-tree/balanced_tree_dialogue.h"
#include "tests/fuzz/fuzz_checks.h"

namespace {

void check_shape(const CharNode* root, std::int32_t n)
{
    bool complete = false;
    // Only a non-empty fault text aborts; complete is not read afterwards.
    if (const std::string fault = check::balanced_fault(root, n, complete); !fault.empty()) {
        fuzz::fail("shape rule broken", fault);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::expect_balanced_tree(input, fuzz::run_in_memory(input, [](console::Console& con) {
        run_balanced_tree(con, check_shape);
    }));
    return 0;
}
