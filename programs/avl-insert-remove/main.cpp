#include "console/console.h"
#include "programs/avl-insert-remove/avl_insert_remove.h"

int main()
{
    console::StandardConsole standard;
    run_avl_insert_remove(standard.console);
    return standard.finish();
}
