#include "console/console.h"
#include "programs/balanced-tree/balanced_tree_dialogue.h"

int main()
{
    console::StandardConsole standard;
    run_balanced_tree(standard.console);
    return standard.finish();
}
