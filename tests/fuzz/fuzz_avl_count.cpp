#include <cstddef>
#include <cstdint>
#include <string>

#include "programs/avl-count/avl_count.h"
#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::check_avl_output(fuzz::run_in_memory(data, size, [](console::Console& con) {
        run_avl_count(con, fuzz::check_avl);
    }));
    return 0;
}
