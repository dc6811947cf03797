// Engine actors and materials of the sets, and the record filler.
#include "tools/make-samples/Sets.h"

#include "app/gamedata/DataArray.h"
#include "app/gamedata/DataObject.h"

#include <string>

namespace samples {

// [SECTION] Engine objects

ts_actor* NewActor(uint8_t type, const std::string& name, ts_model* model, ts_material* material,
                   Vec3 at)
{
    // Returns null when allocation fails. The name is duplicated through TsResStrDup with the
    // actor as its first argument, and an empty name leaves identifier as allocated.
    ts_actor* actor = TsActorAllocate(type, nullptr);
    if (actor == nullptr)
        return nullptr;
    if (!name.empty())
        actor->identifier = TsResStrDup(actor, name.c_str());
    actor->model = model;
    actor->material = material;
    // An identity 3x4 matrix whose row 3 holds the translation, so the actor sits at at; the
    // doubles are narrowed to float.
    actor->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Identity(&actor->t.t.mat);
    actor->t.t.mat.m[3][0] = float(at.x);
    actor->t.t.mat.m[3][1] = float(at.y);
    actor->t.t.mat.m[3][2] = float(at.z);
    return actor;
}

void AddChildren(ts_actor* parent, const std::vector<ts_actor*>& children)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        TsActorAdd(parent, *it);
}

ts_material* NewMaterial(const MaterialSettings& settings)
{
    // Returns null when allocation fails. Every other field comes straight from settings, and the
    // colour map and shade table are stored as the same pointers settings holds.
    ts_material* m = TsMaterialAllocate(settings.name.c_str());
    if (m == nullptr)
        return nullptr;
    m->colour = settings.colour;
    m->ka = settings.ka;
    m->kd = settings.kd;
    m->ks = settings.ks;
    m->power = settings.power;
    m->flags = settings.flags;
    m->colour_map = settings.colourMap;
    m->index_shade = settings.shadeTable;
    return m;
}

// [SECTION] Game records

RecordFiller& RecordFiller::Check(bool ok, const std::string& key)
{
    // Every setter reports through here, so a failure names the member key that could not be set.
    return Expect(ok, "cannot set the record member \"" + key + "\"");
}

RecordFiller& RecordFiller::Expect(bool ok, const std::string& what)
{
    // Only the first failure is kept; later ones leave it unchanged. Returning *this lets a chain
    // of calls carry on past a failure.
    if (!ok && m_failure.empty())
        m_failure = what;
    return *this;
}

RecordFiller& RecordFiller::Text(CDataObject* record, const std::string& key,
                                 const std::string& value)
{
    // A null record, or any SetMemberValue result other than 1, is recorded as a failure for key.
    return Check(record != nullptr && record->SetMemberValue(key, &value) == 1, key);
}

RecordFiller& RecordFiller::Float(CDataObject* record, const std::string& key, float value)
{
    return Check(record != nullptr && record->SetMemberValue(key, &value) == 1, key);
}

RecordFiller& RecordFiller::Integer(CDataObject* record, const std::string& key, int value)
{
    // The value is copied into int32_t so the member receives a 32-bit value whatever the width of
    // int.
    const int32_t v = value;
    return Check(record != nullptr && record->SetMemberValue(key, &v) == 1, key);
}

RecordFiller& RecordFiller::Flags(CDataObject* record, const std::string& key, uint32_t value)
{
    return Check(record != nullptr && record->SetMemberValue(key, &value) == 1, key);
}

RecordFiller& RecordFiller::Pair(CDataObject* record, const std::string& key, float a, float b)
{
    const float values[2] = {a, b};
    return Check(record != nullptr && record->SetMemberValue(key, values) == 1, key);
}

RecordFiller& RecordFiller::Vector(CDataObject* record, const std::string& key, Vec3 value)
{
    // The double coordinates are narrowed to floats for ts_vector3.
    const ts_vector3 v = {{float(value.x), float(value.y), float(value.z)}};
    return Check(record != nullptr && record->SetMemberValue(key, &v) == 1, key);
}

// The array of the member, resized to count; null when the record has none.
static DataArray* ArrayOf(CDataObject* record, const std::string& key, int count)
{
    // Each step must succeed in turn: the record exists, GetMember returns 1 with a non-null
    // array, and ResizeArray to count returns 1.
    DataArray* array = nullptr;
    if (record == nullptr || record->GetMember(key, kMemberValue, &array, nullptr, nullptr) != 1 ||
        array == nullptr || CDataObject::ResizeArray(array, count) != 1)
        return nullptr;
    return array;
}

RecordFiller& RecordFiller::FloatArray(CDataObject* record, const std::string& key,
                                       const std::vector<float>& values)
{
    DataArray* array = ArrayOf(record, key, int(values.size()));
    // Elements are written only when an array came back. A missing array skips the loop and is
    // recorded as a failure for key.
    if (array != nullptr)
        for (size_t i = 0; i < values.size(); ++i)
            array->Elements<float>()[i] = values[i];
    return Check(array != nullptr, key);
}

RecordFiller& RecordFiller::TextArray(CDataObject* record, const std::string& key,
                                      const std::vector<std::string>& values)
{
    DataArray* array = ArrayOf(record, key, int(values.size()));
    if (array != nullptr)
        for (size_t i = 0; i < values.size(); ++i)
            array->Elements<std::string>()[i] = values[i];
    return Check(array != nullptr, key);
}

RecordFiller& RecordFiller::VectorArray(CDataObject* record, const std::string& key,
                                        const std::vector<Vec3>& values)
{
    DataArray* array = ArrayOf(record, key, int(values.size()));
    if (array != nullptr)
        for (size_t i = 0; i < values.size(); ++i)
            array->Elements<ts_vector3>()[i] = {
                {float(values[i].x), float(values[i].y), float(values[i].z)}};
    return Check(array != nullptr, key);
}

CDataObject* RecordFiller::Add(CDataObject* record, const std::string& list)
{
    // The index CreateListEntry returns is not used. A null entry is recorded under the list's
    // name and returned; setters given that null entry then fail without recording again, since
    // only the first failure is kept.
    int index = 0;
    CDataObject* entry =
        record != nullptr ? record->CreateListEntry(ListOperation::Add, list, &index) : nullptr;
    Check(entry != nullptr, list);
    return entry;
}

CDataObject* RecordFiller::Sub(CDataObject* record, const std::string& key)
{
    // Returns null both when the lookup fails and when it yields no object; either way the failure
    // is recorded under key.
    CDataObject* sub = nullptr;
    const bool ok =
        record != nullptr && record->GetMember(key, kMemberValue, &sub, nullptr, nullptr) == 1;
    Check(ok && sub != nullptr, key);
    return ok ? sub : nullptr;
}

} // namespace samples
