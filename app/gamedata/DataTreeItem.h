// DataTreeItem: what each item of the data page's record tree stands for.
//
// The page allocates one per tree item and the item owns it (DataTree frees it with the item).
// The pointers are not owned: they name records of the shown record tree, which outlive the tree
// items only while the page keeps the tree in step with the records.
#pragma once

#include <string>

class CDataObject;
struct DataTreeNode;

enum DataTreeItemKind : int {
    kDataTreeRecord = 1, // the root record or a sub-record
    kDataTreeList = 2,   // a list member
    kDataTreeEntry = 3,  // one entry of a list
};

struct DataTreeItem
{
    int kind = kDataTreeRecord;
    std::string listName;                // kinds 2 and 3: the list member's name
    DataTreeNode* treeItem = nullptr;    // the item that carries this data
    CDataObject* record = nullptr;       // kind 1: the record; kinds 2 and 3: the list's owner
    int index = 0;                       // kind 3: the entry's position in its list
    CDataObject* entry = nullptr;        // kind 3: the entry record
    CDataObject* parentRecord = nullptr; // the record that defines the member; null for the root
};
