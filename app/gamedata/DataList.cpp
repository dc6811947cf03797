// DataList: owned list entries.
#include "app/gamedata/DataList.h"

#include "app/gamedata/DataObject.h"

DataList::DataList() = default;

DataList::~DataList()
{
    Clear();
}

CDataObject* DataList::Get(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_entries[static_cast<size_t>(index)].get();
}

CDataObject* DataList::Add(std::unique_ptr<CDataObject> entry, CDataObject* owner, int* index)
{
    if (!entry)
        return nullptr;
    entry->SetParent(owner);
    m_entries.push_back(std::move(entry));
    if (index != nullptr)
        *index = Count() - 1;
    return m_entries.back().get();
}

bool DataList::Remove(int index)
{
    if (index < 0 || index >= Count())
        return false;
    // Take the entry out before destroying it, so that the list is consistent while it goes.
    std::unique_ptr<CDataObject> gone = std::move(m_entries[static_cast<size_t>(index)]);
    m_entries.erase(m_entries.begin() + index);
    return true;
}

void DataList::Clear()
{
    std::vector<std::unique_ptr<CDataObject>> gone;
    gone.swap(m_entries);
}
