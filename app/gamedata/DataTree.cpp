// DataTree: the data page's record tree (see the header).
#include "app/gamedata/DataTree.h"

#include <algorithm>

// Keeps the record tree as owned nodes: each node sits in its parent's children vector or in the
// roots, so erasing that one entry frees its whole subtree along with its DataTreeItem. Ids come
// from a counter that only rises. InsertItem, DeleteItem and DeleteAllItems keep the node count in
// step, so Count needs no walk. SiblingsOf picks the parent's children or the roots, and IndexOf,
// the sibling steps and DeleteItem search that vector in order. Every structural change raises the
// version; Expand and SetText raise it only when the value differs.
DataTreeNode* DataTree::InsertItem(const std::string& text, int image, int selectedImage,
                                   DataTreeNode* parent, std::unique_ptr<DataTreeItem> data)
{
    auto node = std::make_unique<DataTreeNode>();
    node->id = m_nextId++;
    node->text = text;
    node->image = image;
    node->selectedImage = selectedImage;
    node->parent = parent;
    node->data = std::move(data);
    // The back-pointer lets code that holds only the DataTreeItem reach its node; a null data
    // stays null.
    if (node->data)
        node->data->treeItem = node.get();
    DataTreeNode* raw = node.get();
    (parent != nullptr ? parent->children : m_roots).push_back(std::move(node));
    ++m_count;
    ++m_version;
    return raw;
}

std::vector<std::unique_ptr<DataTreeNode>>& DataTree::SiblingsOf(const DataTreeNode* node)
{
    return node->parent != nullptr ? node->parent->children : m_roots;
}

const std::vector<std::unique_ptr<DataTreeNode>>&
DataTree::SiblingsOf(const DataTreeNode* node) const
{
    return node->parent != nullptr ? node->parent->children : m_roots;
}

size_t DataTree::CountSubtree(const DataTreeNode* node)
{
    size_t n = 1;
    for (const auto& child : node->children)
        n += CountSubtree(child.get());
    return n;
}

void DataTree::DeleteItem(DataTreeNode* node)
{
    if (node == nullptr)
        return;
    // Cleared before the erase, because the erase frees every node of the subtree and a kept
    // selection would dangle; deleting a list whose entry is selected leaves nothing selected.
    if (m_selected != nullptr && IsWithin(m_selected, node))
        m_selected = nullptr;
    auto& siblings = SiblingsOf(node);
    auto it =
        std::find_if(siblings.begin(), siblings.end(),
                     [node](const std::unique_ptr<DataTreeNode>& n) { return n.get() == node; });
    if (it == siblings.end())
        return;
    // Counted before the erase, while the subtree still exists.
    m_count -= CountSubtree(node);
    siblings.erase(it);
    ++m_version;
}

void DataTree::DeleteAllItems()
{
    m_roots.clear();
    m_selected = nullptr;
    m_count = 0;
    ++m_version;
}

int DataTree::IndexOf(const DataTreeNode* node) const
{
    if (node == nullptr)
        return -1;
    const auto& siblings = SiblingsOf(node);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == node)
            return static_cast<int>(i);
    return -1;
}

DataTreeNode* DataTree::GetNextSibling(const DataTreeNode* node) const
{
    const int i = IndexOf(node);
    const auto& siblings = SiblingsOf(node);
    return i >= 0 && size_t(i) + 1 < siblings.size() ? siblings[size_t(i) + 1].get() : nullptr;
}

DataTreeNode* DataTree::GetPrevSibling(const DataTreeNode* node) const
{
    const int i = IndexOf(node);
    // The test i > 0 also covers -1 for a null node, so a first sibling has no previous one.
    return i > 0 ? SiblingsOf(node)[size_t(i) - 1].get() : nullptr;
}

static DataTreeNode* FindIn(const std::vector<std::unique_ptr<DataTreeNode>>& nodes, uint64_t id)
{
    for (const auto& node : nodes) {
        if (node->id == id)
            return node.get();
        // Searches depth first, children before later siblings; a deleted node's id is no longer
        // found.
        if (DataTreeNode* found = FindIn(node->children, id))
            return found;
    }
    return nullptr;
}

DataTreeNode* DataTree::FindById(uint64_t id) const
{
    return FindIn(m_roots, id);
}

bool DataTree::IsWithin(const DataTreeNode* node, const DataTreeNode* ancestor)
{
    for (const DataTreeNode* n = node; n != nullptr; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

void DataTree::Expand(DataTreeNode* node, bool expanded)
{
    // Raises the version only on a real change, so a mirroring window redraws only when needed.
    if (node != nullptr && node->expanded != expanded) {
        node->expanded = expanded;
        ++m_version;
    }
}

void DataTree::SetText(DataTreeNode* node, const std::string& text)
{
    if (node != nullptr && node->text != text) {
        node->text = text;
        ++m_version;
    }
}
