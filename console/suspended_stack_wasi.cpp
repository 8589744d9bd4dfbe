// Room for a program's call stack while the page holds the program suspended: a read that waits
// for the person unwinds the stack into here (Binaryen's Asyncify), and the page rewinds it from
// here once a line has come. The page finds the room through these two exports.
namespace {
alignas(16) unsigned char suspended_stack[64 * 1024];
}

extern "C" __attribute__((export_name("suspended_stack"))) void* suspended_stack_address()
{
    return suspended_stack;
}

extern "C" __attribute__((export_name("suspended_stack_size"))) unsigned suspended_stack_size()
{
    return sizeof suspended_stack;
}
