/*
 * Runs the counting dialogue on the fuzzer's bytes, checks the AVL tree through a callback, then
 * holds the output against the oracle's dialogue.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "programs/avl-count/avl_count.h"
#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::expect_avl_count(input, fuzz::run_in_memory(input, [](console::Console& con) {
        run_avl_count(con, fuzz::check_avl);
    }));
    return 0;
}
