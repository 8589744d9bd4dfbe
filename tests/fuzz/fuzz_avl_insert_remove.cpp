/*
 * Feeds the fuzzer's bytes to the insert-and-remove dialogue with check_avl as its callback; a
 * mismatch aborts, so reaching the return means the output matched.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "programs/avl-insert-remove/avl_insert_remove.h"
#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::expect_avl_insert_remove(input, fuzz::run_in_memory(input, [](console::Console& con) {
        run_avl_insert_remove(con, fuzz::check_avl);
    }));
    return 0;
}
