/*
 * Builds the tree through read_keys and then takes keys out one line at a time through remove_key.
 * The node store is local to the call, so the tree ends with the dialogue and `watch` must not
 * keep the root.
 */
#include "programs/avl-insert-remove/avl_insert_remove.h"

#include <cstdint>

#include "console/list_tree.h"
#include "console/parse.h"

void run_avl_insert_remove(console::Console& con, AvlWatch watch)
{
    console::clear_screen(con);
    store::NodeStore<AvlNode> nodes;
    AvlNode* root = nullptr;

    console::print<"Indique o numero de nos a ler (<enter>=fim): ">(con.out);
    std::string_view line;
    if (!con.in.read_line(line) || line.empty()) {
        return;
    }
    // A line without a number asks for zero keys; only an empty line or the end of input leaves
    // here.
    read_keys(con, console::parse_count(line).value_or(0), root, nodes, watch);
    console::list_tree(con.out, root, 0);

    bool height_changed = false;
    while (!con.in.ended()) {
        console::print<"Forneca o no a remover (<enter> para encerrar): ">(con.out);
        if (!con.in.read_line(line) || line.empty()) {
            return;
        }
        remove_key(console::parse_key(line), root, height_changed, con.out);
        if (watch != nullptr) {
            watch(root);
        }
        console::list_tree(con.out, root, 0);
    }
}
