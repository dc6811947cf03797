// RootRecordFactory: the table of root record types and the types tests add.
#include "app/gamedata/RootRecordFactory.h"

#include "app/gamedata/CarData.h"
#include "app/gamedata/CharacterBoneData.h"
#include "app/gamedata/DataObject.h"
#include "app/gamedata/PedData.h"
#include "app/gamedata/TrackData.h"

#include <map>
#include <mutex>

namespace {

struct RootRecordType
{
    const char* identifier;
    RootRecordMaker maker;
};

// Each root record class adds its row here: {"Car", MakeRootRecord<CCarData>}.
const RootRecordType kRootRecordTypes[] = {
    {nullptr, nullptr},
    {"Car", MakeRootRecord<CCarData>},
    {"CharacterBone", MakeRootRecord<CCharacterBoneData>},
    {"Ped", MakeRootRecord<CPedData>},
    {"Track", MakeRootRecord<CTrackData>},
};

// Create and Register treat this identifier like an empty one: no record is made and no
// registration is taken.
const char kNoRecord[] = "NONE";

struct Registry
{
    std::mutex lock;
    std::map<std::string, RootRecordMaker> added;
};

// The function-local static is built on the first call, so registrations made from static
// initializers in other files find it ready.
Registry& Added()
{
    static Registry registry;
    return registry;
}

RootRecordMaker ListedMaker(const std::string& identifier)
{
    // Rows with a null identifier are skipped; the table never changes, so it is read without the
    // lock.
    for (const RootRecordType& type : kRootRecordTypes)
        if (type.identifier != nullptr && identifier == type.identifier)
            return type.maker;
    return nullptr;
}

} // namespace

std::unique_ptr<CDataObject> RootRecordFactory::Create(const std::string& identifier)
{
    if (identifier.empty() || identifier == kNoRecord)
        return nullptr;
    // Listed types take precedence; the registry is consulted only for identifiers the table
    // lacks.
    RootRecordMaker maker = ListedMaker(identifier);
    if (maker == nullptr) {
        Registry& registry = Added();
        std::lock_guard<std::mutex> hold(registry.lock);
        auto found = registry.added.find(identifier);
        if (found != registry.added.end())
            maker = found->second;
    }
    return maker != nullptr ? maker() : nullptr;
}

bool RootRecordFactory::Register(const std::string& identifier, RootRecordMaker maker)
{
    // A listed identifier cannot be registered, so an added maker never hides a table row. emplace
    // returns false for an identifier that was already added, and the first maker is kept.
    if (identifier.empty() || identifier == kNoRecord || maker == nullptr ||
        ListedMaker(identifier) != nullptr)
        return false;
    Registry& registry = Added();
    std::lock_guard<std::mutex> hold(registry.lock);
    return registry.added.emplace(identifier, maker).second;
}

bool RootRecordFactory::Unregister(const std::string& identifier)
{
    Registry& registry = Added();
    std::lock_guard<std::mutex> hold(registry.lock);
    // Only added types can be removed; a listed identifier gives false.
    return registry.added.erase(identifier) != 0;
}
