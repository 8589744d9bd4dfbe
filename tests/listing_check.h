#pragma once
// Reads an AVL listing back, as a person reads it, and says whether it shows the expected
// contents as a valid AVL tree: every line "<depth blanks><key> com <count> ocorrencia(s)", keys
// ascending, and the indentation that of a binary tree laid on its side whose subtrees differ in
// height by at most one. Written from the listing's definition, not from the code that writes it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace check {

struct ListedNode {
    int depth;
    std::int64_t key;
    std::int64_t count;
};

// Reads one decimal number, with a minus sign when `signed_number`, as the listing writes it: no
// plus sign, no leading zero but for 0 itself.
inline bool read_number(std::string_view& text, bool signed_number, std::int64_t& value)
{
    std::size_t at = signed_number && !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t first_digit = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - first_digit < 11) {
        value = value * 10 + (text[at++] - '0');
    }
    const std::size_t digits = at - first_digit;
    if (digits == 0 || (digits > 1 && text[first_digit] == '0') || (first_digit == 1 && value == 0)) {
        return false;
    }
    value = first_digit == 1 ? -value : value;
    text.remove_prefix(at);
    return value >= INT32_MIN && value <= INT32_MAX;
}

// Takes `lines` listing lines off the front of `text`. "" or the first fault.
inline std::string read_avl_listing(std::string_view& text, std::size_t lines, std::vector<ListedNode>& nodes)
{
    nodes.clear();
    constexpr std::string_view middle = " com ";
    constexpr std::string_view end = " ocorrencia(s)\n";
    for (std::size_t i = 0; i < lines; ++i) {
        const std::string_view at = text.substr(0, 60);
        ListedNode node{};
        while (!text.empty() && text[0] == ' ') {
            ++node.depth;
            text.remove_prefix(1);
        }
        if (!read_number(text, true, node.key) || !text.starts_with(middle)) {
            return "listing line " + std::to_string(i) + " malformed: \"" + std::string(at) + "\"";
        }
        text.remove_prefix(middle.size());
        if (!read_number(text, false, node.count) || node.count < 1 || !text.starts_with(end)) {
            return "listing line " + std::to_string(i) + " malformed: \"" + std::string(at) + "\"";
        }
        text.remove_prefix(end.size());
        nodes.push_back(node);
    }
    return "";
}

// The subtree listed in nodes[begin, end) has its root at `depth`: the one line of that depth
// there, with its left subtree above it and its right subtree below. Sets its height.
inline std::string avl_shape_fault(const std::vector<ListedNode>& nodes, std::size_t begin, std::size_t end, int depth,
                                   int& height)
{
    height = 0;
    if (begin == end) {
        return "";
    }
    std::size_t root = end;
    for (std::size_t i = begin; i < end; ++i) {
        if (nodes[i].depth < depth) {
            return "line " + std::to_string(i) + " is shallower than its subtree's root";
        }
        if (nodes[i].depth == depth) {
            if (root != end) {
                return "two roots at depth " + std::to_string(depth) + ", lines " + std::to_string(root) + " and " +
                       std::to_string(i);
            }
            root = i;
        }
    }
    if (root == end) {
        return "no root at depth " + std::to_string(depth) + " for lines " + std::to_string(begin);
    }
    int left = 0;
    int right = 0;
    if (std::string fault = avl_shape_fault(nodes, begin, root, depth + 1, left); !fault.empty()) {
        return fault;
    }
    if (std::string fault = avl_shape_fault(nodes, root + 1, end, depth + 1, right); !fault.empty()) {
        return fault;
    }
    if (left - right > 1 || right - left > 1) {
        return "subtree heights " + std::to_string(left) + " and " + std::to_string(right) + " at key " +
               std::to_string(nodes[root].key);
    }
    height = 1 + (left > right ? left : right);
    return "";
}

// "" when `nodes` list exactly `expected` (key to count) as a valid AVL tree; else the first fault.
inline std::string avl_listing_fault(const std::vector<ListedNode>& nodes,
                                     const std::map<std::int32_t, std::int32_t>& expected)
{
    if (nodes.size() != expected.size()) {
        return std::to_string(nodes.size()) + " lines for " + std::to_string(expected.size()) + " keys";
    }
    auto want = expected.begin();
    for (std::size_t i = 0; i < nodes.size(); ++i, ++want) {
        if (nodes[i].key != want->first || nodes[i].count != want->second) {
            return "line " + std::to_string(i) + " shows " + std::to_string(nodes[i].key) + " with count " +
                   std::to_string(nodes[i].count) + ", expected " + std::to_string(want->first) + " with count " +
                   std::to_string(want->second);
        }
    }
    int height = 0;
    return avl_shape_fault(nodes, 0, nodes.size(), 0, height);
}

// Reads a listing of `expected.size()` lines off the front of `text` and checks it.
inline std::string avl_listing_fault(std::string_view& text, const std::map<std::int32_t, std::int32_t>& expected)
{
    std::vector<ListedNode> nodes;
    if (std::string fault = read_avl_listing(text, expected.size(), nodes); !fault.empty()) {
        return fault;
    }
    return avl_listing_fault(nodes, expected);
}

} // namespace check
