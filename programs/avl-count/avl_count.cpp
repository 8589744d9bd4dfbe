#include "programs/avl-count/avl_count.h"

#include <cstdint>

#include "avl/avl_tree.h"
#include "console/list_tree.h"

void run_avl_count(console::Console& con, AvlWatch watch)
{
    console::clear_screen(con);
    store::NodeStore nodes;
    AvlNode* root = nullptr;
    bool height_changed = false;

    console::print<"Indique o numero de nos a ler (0=fim): ">(con);
    std::string_view line;
    const std::int32_t n = console::read_line(con, line) ? console::parse_count(line).value_or(0) : 0;
    // 64 bits, so that a count of 2147483647 cannot overflow the turn number.
    for (std::int64_t i = 1; i <= n; ++i) {
        if (i % prefetch_span == 1) {
            prefetch_next_keys(con, root, nodes);
        }
        console::print<"Forneca o no %d: ">(con, i);
        if (!console::read_line(con, line)) {
            break;
        }
        insert_key(console::parse_key(line), root, height_changed, nodes);
        if (watch != nullptr) {
            watch(root);
        }
    }
    console::list_tree(con, root, 0);
}
