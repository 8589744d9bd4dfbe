#include "programs/avl-insert-remove/avl_insert_remove.h"

#include <cstdint>

#include "avl/avl_tree.h"
#include "console/list_tree.h"

void run_avl_insert_remove(console::Console& con, AvlWatch watch)
{
    console::clear_screen(con);
    store::NodeStore nodes;
    AvlNode* root = nullptr;

    console::print<"Indique o numero de nos a ler (<enter>=fim): ">(con);
    std::string_view line;
    if (!console::read_line(con, line) || line.empty()) {
        return;
    }
    read_keys(con, console::parse_count(line).value_or(0), root, nodes, watch);
    console::list_tree(con, root, 0);

    bool height_changed = false;
    while (!console::input_ended(con)) {
        console::print<"Forneca o no a remover (<enter> para encerrar): ">(con);
        if (!console::read_line(con, line) || line.empty()) {
            return;
        }
        remove_key(console::parse_key(line), root, height_changed, con);
        if (watch != nullptr) {
            watch(root);
        }
        console::list_tree(con, root, 0);
    }
}
