// The three sample sets and the pieces they share: engine actors and materials made the way the
// editor's tools leave them, and a filler that sets game-record members by key.
#pragma once

#include "tessera.h"
#include "tools/make-samples/Output.h"
#include "tools/make-samples/SampleMath.h"

#include <string>
#include <vector>

class CDataObject;

namespace samples {

// [SECTION] The sets
// Each writes its folder ("car", "track", "ped") under the output root and fills its summary.
bool MakeCarSet(Output& out, SetSummary& summary);
// trackFaces: about how many faces the scene draws.
bool MakeTrackSet(Output& out, SetSummary& summary, int trackFaces);
bool MakePedSet(Output& out, SetSummary& summary);
// samples/README.md for the sets written.
std::string ReadmeText(const std::vector<SetSummary>& sets, int trackFaces);

// [SECTION] Engine objects
// An actor of the type named name (a resource copy), showing model with material (either may be
// null), placed by an identity matrix moved to at.
ts_actor* NewActor(uint8_t type, const std::string& name, ts_model* model, ts_material* material,
                   Vec3 at = Vec3{});
// Adds the children under parent so that they end up in this order in its child list (the engine
// links each new child first).
void AddChildren(ts_actor* parent, const std::vector<ts_actor*>& children);

struct MaterialSettings
{
    std::string name;
    uint32_t colour = 0xFFFFFF; // 0x00RRGGBB
    float ka = 0.25f;
    float kd = 0.75f;
    float ks = 0.0f;
    float power = 20.0f;
    uint32_t flags = TS_MATF_LIGHT | TS_MATF_SMOOTH;
    ts_pixelmap* colourMap = nullptr;
    ts_pixelmap* shadeTable = nullptr;
};
ts_material* NewMaterial(const MaterialSettings& settings);

// [SECTION] Game records
// Sets members of a record by key; the first member that cannot be set is remembered.
class RecordFiller
{
public:
    RecordFiller& Text(CDataObject* record, const std::string& key, const std::string& value);
    RecordFiller& Float(CDataObject* record, const std::string& key, float value);
    RecordFiller& Integer(CDataObject* record, const std::string& key, int value);
    RecordFiller& Flags(CDataObject* record, const std::string& key, uint32_t value);
    RecordFiller& Pair(CDataObject* record, const std::string& key, float a, float b);
    RecordFiller& Vector(CDataObject* record, const std::string& key, Vec3 value);
    RecordFiller& FloatArray(CDataObject* record, const std::string& key,
                             const std::vector<float>& values);
    RecordFiller& TextArray(CDataObject* record, const std::string& key,
                            const std::vector<std::string>& values);
    RecordFiller& VectorArray(CDataObject* record, const std::string& key,
                              const std::vector<Vec3>& values);
    // A new entry appended to the record's list, or null (remembered as a failure).
    CDataObject* Add(CDataObject* record, const std::string& list);
    // The embedded sub-record of the member, or null (remembered as a failure).
    CDataObject* Sub(CDataObject* record, const std::string& key);
    // Remembers what failed unless ok.
    RecordFiller& Expect(bool ok, const std::string& what);

    bool Ok() const { return m_failure.empty(); }
    const std::string& Failure() const { return m_failure; }

private:
    RecordFiller& Check(bool ok, const std::string& key);
    std::string m_failure;
};

} // namespace samples
