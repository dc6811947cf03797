// ObjectSerial: the number that names one object of the editor for the whole run of the program.
// An object carrying one takes the next number when it is made and gives it up when it goes. A
// number is never given again: one kept across a user action (a drag, a modal dialog, the change
// marks, a save's list) names that very object or none, even once a new object has been made at
// the address of one deleted meanwhile. ObjectRef (ObjectRef.h) keeps an object by it.
#pragma once

#include <cstdint>

class ObjectSerial
{
public:
    // Takes the next number; it is live until this goes.
    ObjectSerial();
    ~ObjectSerial();
    ObjectSerial(const ObjectSerial&) = delete;
    ObjectSerial& operator=(const ObjectSerial&) = delete;

    // Never 0.
    uint64_t Value() const { return m_value; }
    // Whether the object that took serial still exists; false for 0.
    static bool IsLive(uint64_t serial);

private:
    const uint64_t m_value;
};
