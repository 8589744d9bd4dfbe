#include <cstddef>
#include <cstdint>
#include <string>

#include "programs/balanced-tree/balanced_tree_dialogue.h"
#include "tests/fuzz/fuzz_checks.h"

namespace {

int built_nodes = 0;
bool built_whole = true;

void check_balanced(const CharNode* root, std::int32_t n)
{
    if (const std::string fault = check::balanced_fault(root, n, built_whole); !fault.empty()) {
        fuzz::fail("shape rule broken", fault);
    }
    built_nodes = check::size_of(root);
}

} // namespace

// The output is the count prompt, the value prompts, then one line per node: its blanks, its
// character, a line end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    built_nodes = 0;
    built_whole = true;
    const std::string out =
        fuzz::run_in_memory(data, size, [](console::Console& con) { run_balanced_tree(con, check_balanced); });
    std::string_view rest = out;
    if (!fuzz::take(rest, "Indique o numero de nos a ler (0=fim): ")) {
        fuzz::fail("no count prompt first", out);
    }
    int prompts = 0;
    while (fuzz::take(rest, "Informe o valor do no: ")) {
        ++prompts;
    }
    int lines = 0;
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        if (end == 0) {
            fuzz::fail("listing line without a value", out);
        }
        rest.remove_prefix(end + 1);
        ++lines;
    }
    // A tree cut short by the end of input had one prompt more than it has nodes.
    if (!rest.empty() || lines != built_nodes || prompts != built_nodes + (built_whole ? 0 : 1)) {
        fuzz::fail("listing does not match the tree", out);
    }
    return 0;
}
