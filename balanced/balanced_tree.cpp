#include "balanced/balanced_tree.h"

#include "console/parse.h"

CharNode* build_balanced(std::int32_t n, console::Console& con, store::NodeStore<CharNode>& nodes)
{
    // Once the input has ended nothing more can be read, so no node below here is made or visited:
    // a huge count cut short costs only the path back up.
    if (n <= 0 || con.in.ended()) {
        return nullptr;
    }
    const std::int32_t nl = n / 2;
    const std::int32_t nr = n - nl - 1;
    console::print<"Informe o valor do no: ">(con.out);
    std::string_view line;
    if (!con.in.read_line(line)) {
        return nullptr;
    }
    constexpr console::Character blank{.bytes = {' '}, .size = 1};
    CharNode* node =
        nodes.make(CharNode{.value = console::first_char(line).value_or(blank), .left = nullptr, .right = nullptr});
    node->left = build_balanced(nl, con, nodes);
    node->right = build_balanced(nr, con, nodes);
    return node;
}

void write_node_line(console::Output& out, const CharNode& node)
{
    out.write(node.value.text());
    console::print<"\n">(out);
}
