#include "console/console.h"
#include "programs/avl-count/avl_count.h"

int main()
{
    console::StandardConsole standard;
    run_avl_count(standard.console);
    return standard.finish();
}
