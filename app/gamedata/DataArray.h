// DataArray: the value of an `array` member, a counted run of values of one kind.
//
// Text kinds keep an array of std::string; every other kind keeps count * KindSize raw bytes
// (floats, integers, ts_vector3, ts_matrix34 ... laid out back to back). The array owns its
// storage; CDataObject::ResizeArray is the one way to change its size. `elements` is null exactly
// when `count` is 0.
#pragma once

#include <cstdint>

class DataArray
{
public:
    DataArray() = default;
    ~DataArray();
    DataArray(const DataArray&) = delete;
    DataArray& operator=(const DataArray&) = delete;

    // The elements as values of their storage type: float, int32_t, uint32_t, std::string,
    // ts_vector3, ts_matrix34 or float for pairs and quads (two or four per element).
    template <class T> T* Elements() const { return static_cast<T*>(elements); }

    // Frees the storage: elements none, count 0. The element type stays.
    void Release();

    void* elements = nullptr; // first value; none when empty
    uint32_t elementType = 0; // the member's type code without the array flag
    int32_t count = 0;

private:
    friend class CDataObject;
    bool m_textStorage = false; // how `elements` was allocated, for freeing it the same way
};
