/*
 * Hands the dialogue to run_program, whose result becomes the exit status.
 */
#include "console/console.h"
#include "programs/avl-count/avl_count.h"

int main(int argc, char** argv)
{
    constexpr console::About about{"avl-count",
                                   "Le chaves inteiras para uma arvore AVL, contando as repetidas, e lista a arvore."};
    // The watch keeps its null default, so read_keys calls none.
    return console::run_program(argc, argv, about, [](console::Console& con) { run_avl_count(con); });
}
