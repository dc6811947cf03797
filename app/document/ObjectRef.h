// ObjectRef: how the editor keeps one of its objects across a user action (a drag, a modal or
// modeless dialog, the change marks, a save's list of objects): the object's address together with
// its serial number (ObjectSerial.h). Get() gives the object only while that very object exists;
// once it is deleted the reference names nothing, even when a new object has been made at the same
// address. Nothing is read through the kept address until the serial says the object is there.
//
// T carries an ObjectSerial and gives its number through `uint64_t GetSerial() const`. A reference
// is a small value: copy it freely; it owns nothing.
#pragma once

#include "app/document/ObjectSerial.h"

#include <cstdint>

template <class T> class ObjectRef
{
public:
    ObjectRef() = default;
    // Names object (null: nothing). The object must exist now.
    explicit ObjectRef(T* object)
        : m_object(object), m_serial(object != nullptr ? object->GetSerial() : 0)
    {
    }

    // The object while it exists, else null.
    T* Get() const { return ObjectSerial::IsLive(m_serial) ? m_object : nullptr; }
    // Whether this names object, which must exist now (null never matches).
    bool Is(const T* object) const { return object != nullptr && Get() == object; }
    // Whether an object was given, whether or not it still exists.
    bool IsSet() const { return m_serial != 0; }
    void Reset() { *this = ObjectRef(); }

    // The same object: the same serial (of an object gone, too).
    friend bool operator==(const ObjectRef& a, const ObjectRef& b)
    {
        return a.m_serial == b.m_serial;
    }

private:
    T* m_object = nullptr;
    uint64_t m_serial = 0;
};
