// The nodes of a subdivision tree in the order the tests compare them.
#pragma once

#include "app/preprocess/SubdivisionTree.h"

#include <vector>

namespace preprocess_test {

// The node and every node below it, parents before their children, children in slot order;
// empty for no node.
inline void AppendPreOrder(SubdivisionNode* node, std::vector<SubdivisionNode*>& out)
{
    if (node == nullptr)
        return;
    out.push_back(node);
    for (SubdivisionNode* child : node->children)
        AppendPreOrder(child, out);
}

inline std::vector<SubdivisionNode*> PreOrder(SubdivisionNode* root)
{
    std::vector<SubdivisionNode*> out;
    AppendPreOrder(root, out);
    return out;
}

} // namespace preprocess_test
