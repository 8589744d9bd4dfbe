#include <cstddef>
#include <cstdint>
#include <string>

#include "programs/avl-count/avl_count.h"
#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string out;
    {
        // Small reads, of a size the input picks, so that lines straddle every kind of boundary.
        console::Console con(console::Source{.bytes = {reinterpret_cast<const char*>(data), size},
                                             .chunk = 1 + size % 17},
                             console::Sink{.text = &out});
        run_avl_count(con, fuzz::check_avl);
    }
    fuzz::check_avl_output(out);
    return 0;
}
