// DataTree: the data page's record tree as plain data, the one truth from which a window shows it.
//
// Items are nodes with a text, an image index, an owned DataTreeItem and ordered children; the
// roots are the top-level items. Each node carries an id that is never reused, so a window that
// mirrors the tree can match its own items to the nodes without comparing addresses of nodes that
// may have been freed. Every change of structure or text raises Version().
//
// The tree has its own selection (the item a window shows selected), apart from the page's current
// item; deleting the selected item leaves nothing selected.
#pragma once

#include "app/gamedata/DataTreeItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct DataTreeNode
{
    uint64_t id = 0;
    std::string text;
    int image = 0;
    int selectedImage = 0;
    bool expanded = false;
    std::unique_ptr<DataTreeItem> data; // may be freed before the node (DeleteTreeItem)
    DataTreeNode* parent = nullptr;
    std::vector<std::unique_ptr<DataTreeNode>> children;
};

class DataTree
{
public:
    DataTree() = default;
    DataTree(const DataTree&) = delete;
    DataTree& operator=(const DataTree&) = delete;

    // Appends a node under parent (null: a new root); the node takes the data over and points it
    // at itself. Returns the node.
    DataTreeNode* InsertItem(const std::string& text, int image, int selectedImage,
                             DataTreeNode* parent, std::unique_ptr<DataTreeItem> data);
    // Removes the node with its subtree; nothing for null.
    void DeleteItem(DataTreeNode* node);
    void DeleteAllItems();

    // The first root, or null.
    DataTreeNode* GetRootItem() const { return m_roots.empty() ? nullptr : m_roots.front().get(); }
    const std::vector<std::unique_ptr<DataTreeNode>>& Roots() const { return m_roots; }
    // The node's position among its siblings; -1 for null.
    int IndexOf(const DataTreeNode* node) const;
    DataTreeNode* GetNextSibling(const DataTreeNode* node) const;
    DataTreeNode* GetPrevSibling(const DataTreeNode* node) const;
    // The node with the id, or null when it is no longer in the tree.
    DataTreeNode* FindById(uint64_t id) const;
    // Whether node is within the subtree of ancestor (ancestor itself included).
    static bool IsWithin(const DataTreeNode* node, const DataTreeNode* ancestor);
    // Every node, at any depth.
    size_t Count() const { return m_count; }

    void Expand(DataTreeNode* node, bool expanded);
    void SetText(DataTreeNode* node, const std::string& text);

    DataTreeNode* GetSelectedItem() const { return m_selected; }
    void SetSelectedItem(DataTreeNode* node) { m_selected = node; }

    uint64_t Version() const { return m_version; }

private:
    std::vector<std::unique_ptr<DataTreeNode>>& SiblingsOf(const DataTreeNode* node);
    const std::vector<std::unique_ptr<DataTreeNode>>& SiblingsOf(const DataTreeNode* node) const;
    static size_t CountSubtree(const DataTreeNode* node);

    std::vector<std::unique_ptr<DataTreeNode>> m_roots;
    DataTreeNode* m_selected = nullptr;
    uint64_t m_nextId = 1;
    uint64_t m_version = 0;
    size_t m_count = 0;
};
