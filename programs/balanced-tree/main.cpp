/*
 * Hands the balanced-tree dialogue to console::run_program, wrapped in a lambda that leaves
 * `watch` at its default.
 */
#include "console/console.h"
#include "programs/balanced-tree/balanced_tree_dialogue.h"

int main(int argc, char** argv)
{
    constexpr console::About about{"balanced-tree",
                                   "Le caracteres para uma arvore perfeitamente balanceada e lista a arvore."};
    return console::run_program(argc, argv, about, [](console::Console& con) { run_balanced_tree(con); });
}
