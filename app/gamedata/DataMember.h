// DataMember: the descriptor of one member of a game record.
//
// A record owns its descriptors (CDataObject keeps them in definition order, linked through
// `next`). The descriptor does not own its data: `data` points at the field inside the record
// that holds the value (or at its DataArray, DataList or embedded sub-record).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct DataMember
{
    std::string key;                         // compared exactly, case matters
    uint32_t type = 0;                       // see DataTypeCode.h
    void* data = nullptr;                    // the field that holds the value
    std::unique_ptr<std::string> optionText; // flags and switch members only
    DataMember* next = nullptr;              // next descriptor in definition order
};
