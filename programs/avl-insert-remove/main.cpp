/*
 * Hands the dialogue to console::run_program, together with the name and description that stand
 * for the program.
 */
#include "console/console.h"
#include "programs/avl-insert-remove/avl_insert_remove.h"

int main(int argc, char** argv)
{
    constexpr console::About about{"avl-insert-remove", "Le chaves inteiras para uma arvore AVL, lista a arvore "
                                                        "e remove chaves, listando-a apos cada remocao."};
    // The lambda is needed because a function pointer carries no default argument for `watch`.
    return console::run_program(argc, argv, about, [](console::Console& con) { run_avl_insert_remove(con); });
}
