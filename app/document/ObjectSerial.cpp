// The serial numbers of the editor's objects (see the header). One thread, as the editor has.
#include "app/document/ObjectSerial.h"

#include <unordered_set>

namespace {

uint64_t& LastSerial()
{
    static uint64_t last = 0;
    return last;
}

std::unordered_set<uint64_t>& LiveSerials()
{
    static std::unordered_set<uint64_t> live;
    return live;
}

} // namespace

ObjectSerial::ObjectSerial() : m_value(++LastSerial())
{
    LiveSerials().insert(m_value);
}

ObjectSerial::~ObjectSerial()
{
    LiveSerials().erase(m_value);
}

bool ObjectSerial::IsLive(uint64_t serial)
{
    return serial != 0 && LiveSerials().count(serial) != 0;
}
