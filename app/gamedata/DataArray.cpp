// DataArray storage release; resizing lives in CDataObject::ResizeArray.
#include "app/gamedata/DataArray.h"

#include <string>

DataArray::~DataArray()
{
    Release();
}

void DataArray::Release()
{
    if (elements != nullptr) {
        // Text storage was made as std::string objects, so it has to be freed as such to run their
        // destructors; other kinds were made as raw bytes.
        if (m_textStorage)
            delete[] static_cast<std::string*>(elements);
        else
            delete[] static_cast<unsigned char*>(elements);
    }
    elements = nullptr;
    count = 0;
    m_textStorage = false;
}
