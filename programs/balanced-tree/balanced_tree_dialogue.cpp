/*
 * Reads the count, has build_balanced read the values, and lists the result. The local store owns
 * the nodes, so the root is valid only during the call.
 */
#include "programs/balanced-tree/balanced_tree_dialogue.h"

#include "console/list_tree.h"
#include "console/parse.h"

void run_balanced_tree(console::Console& con, CharWatch watch)
{
    console::clear_screen(con);
    store::NodeStore<CharNode> nodes;

    console::print<"Indique o numero de nos a ler (0=fim): ">(con.out);
    std::string_view line;
    // End of input and a line without a number both become 0.
    const std::int32_t n = con.in.read_line(line) ? console::parse_count(line).value_or(0) : 0;
    if (n <= 0) {
        return;
    }
    const CharNode* root = build_balanced(n, con, nodes);
    if (watch != nullptr) {
        watch(root, n);
    }
    console::list_tree(con.out, root, 0);
}
