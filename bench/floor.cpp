// The floor under avl-count: the same input read, every key parsed and the same prompts written,
// with no tree. What avl-count spends above this is the tree's own work (and its listing).
#include <cstdint>

#include "console/console.h"
#include "console/parse.h"

int main()
{
    console::StandardConsole standard;
    console::Console& con = standard.console;
    console::print<"Indique o numero de nos a ler (0=fim): ">(con.out);
    std::string_view line;
    const std::int32_t n = con.in.read_line(line) ? console::parse_count(line).value_or(0) : 0;
    std::uint32_t sum = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        console::print<"Forneca o no %d: ">(con.out, static_cast<std::int32_t>(i));
        if (!con.in.read_line(line)) {
            break;
        }
        sum += static_cast<std::uint32_t>(console::parse_key(line));
    }
    // The keys must be parsed, so their sum is the exit status's only use of them.
    return standard.finish() + static_cast<int>(sum == 0xdeadbeef);
}
