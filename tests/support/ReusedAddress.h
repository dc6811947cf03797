// ReusedAddress: storage for one object that a test ends and makes again in place, so that a new
// object lies at the very address of one that has gone, in every build and whatever the allocator
// would do. It is how the tests of what keeps objects across a user action (a drag, a dialog, the
// change marks, a save's list) meet a deleted object's address taken over.
//
// The storage comes from the global operator new: the owner of the object made last (the
// document, say) deletes it as usual, which frees the storage. Storage that holds no object when
// this goes (the last one was ended) is freed here.
#pragma once

#include <new>
#include <utility>

template <class T> class ReusedAddress
{
public:
    ReusedAddress() : m_storage(::operator new(sizeof(T))) {}
    ~ReusedAddress()
    {
        if (!m_holds)
            ::operator delete(m_storage);
    }
    ReusedAddress(const ReusedAddress&) = delete;
    ReusedAddress& operator=(const ReusedAddress&) = delete;

    // A T made in the storage (which must hold none).
    template <class... Args> T* Make(Args&&... args)
    {
        T* object = new (m_storage) T(std::forward<Args>(args)...);
        m_holds = true;
        return object;
    }
    // Ends the T the storage holds; the storage stays for the next.
    void End()
    {
        static_cast<T*>(m_storage)->~T();
        m_holds = false;
    }
    void* Address() const { return m_storage; }

private:
    void* m_storage;
    bool m_holds = false;
};
