// DataList: the value of a `list` member, the owned entries of one list of a record.
//
// Entries are records of the list's entry class, in order. The list owns them: clearing the list
// or removing an entry destroys it, and so does destroying the list with its record.
#pragma once

#include <memory>
#include <vector>

class CDataObject;

class DataList
{
public:
    DataList();
    ~DataList();
    DataList(const DataList&) = delete;
    DataList& operator=(const DataList&) = delete;

    int Count() const { return static_cast<int>(m_entries.size()); }

    // The entry at index, still owned by the list; null when index is outside 0..Count()-1.
    CDataObject* Get(int index) const;

    // Appends the entry, sets its parent link to owner and gives its position in *index (when
    // index is given). Returns the entry, now owned by the list.
    CDataObject* Add(std::unique_ptr<CDataObject> entry, CDataObject* owner, int* index);

    // Destroys the entry at index and closes the gap, keeping the order of the others; false
    // (nothing changes) when index is outside 0..Count()-1.
    bool Remove(int index);

    // Destroys every entry.
    void Clear();

private:
    std::vector<std::unique_ptr<CDataObject>> m_entries;
};
