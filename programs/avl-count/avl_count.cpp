/*
 * Runs one dialogue on a tree of its own, which read_keys grows through root before the listing.
 */
#include "programs/avl-count/avl_count.h"

#include <cstdint>

#include "console/list_tree.h"
#include "console/parse.h"

void run_avl_count(console::Console& con, AvlWatch watch)
{
    console::clear_screen(con);
    store::NodeStore<AvlNode> nodes;
    AvlNode* root = nullptr;

    console::print<"Indique o numero de nos a ler (0=fim): ">(con.out);
    std::string_view line;
    // Ended input or a line without digits gives 0, so no key is read.
    const std::int32_t n = con.in.read_line(line) ? console::parse_count(line).value_or(0) : 0;
    read_keys(con, n, root, nodes, watch);
    console::list_tree(con.out, root, 0);
}
