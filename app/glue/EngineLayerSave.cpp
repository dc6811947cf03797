// The engine layer's saves: the naming options applied to identifiers and file names, internal
// actors and models kept out of the files, and the document's material values carried in them.
#include "app/glue/EngineLayer.h"

#include "app/glue/GlueState.h"
#include "app/glue/InternalObject.h"
#include "platform/AtomicFileGroup.h"

#include <cstring>
#include <vector>

// [SECTION] Identifiers and file names

static uint32_t is_this_block(void* child, void* arg)
{
    return child == arg ? 1 : 0;
}

// Whether text is one of owner's own resource blocks (never touching text's memory, which may be
// a constant).
static bool owns_string(void* owner, const char* text)
{
    return owner != nullptr && text != nullptr &&
           TsResChildEnum(owner, is_this_block, const_cast<char*>(text)) != 0;
}

// A new string block of owner holding length characters of text followed by tail.
static char* new_owned_string(void* owner, const char* text, size_t length, const char* tail)
{
    const size_t tailLength = tail != nullptr ? std::strlen(tail) : 0;
    char* s = static_cast<char*>(TsResAllocate(owner, length + tailLength + 1, TS_MEMORY_STRING));
    if (s == nullptr)
        return nullptr;
    std::memcpy(s, text, length);
    if (tailLength != 0)
        std::memcpy(s + length, tail, tailLength);
    s[length + tailLength] = '\0';
    return s;
}

char* FixIdentifierExtension(void* owner, const char* identifier, const char* ext)
{
    TS_UASSERT("NULL pointer to the identifier's owner" && owner != nullptr);
    if (owner == nullptr || identifier == nullptr)
        return const_cast<char*>(identifier);
    const char* dot = std::strrchr(identifier, '.');
    if (ext == nullptr && dot == nullptr)
        return const_cast<char*>(identifier);
    const size_t keep = dot != nullptr ? size_t(dot - identifier) : std::strlen(identifier);
    std::string tail;
    if (ext != nullptr)
        tail = std::string(".") + ext;
    char* fixed = new_owned_string(owner, identifier, keep, tail.c_str());
    if (fixed == nullptr)
        return const_cast<char*>(identifier); // no memory: the identifier stays as it was
    if (owns_string(owner, identifier))
        TsResFree(const_cast<char*>(identifier));
    return fixed;
}

static char to_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

static char to_upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

static char* convert_identifier(void* owner, const char* identifier, char (*convert)(char))
{
    if (identifier == nullptr)
        return nullptr;
    char* s = const_cast<char*>(identifier);
    if (!owns_string(owner, identifier)) {
        s = new_owned_string(owner, identifier, std::strlen(identifier), nullptr);
        if (s == nullptr)
            return const_cast<char*>(identifier);
    }
    for (char* p = s; *p != '\0'; p++)
        *p = convert(*p);
    return s;
}

char* LowerCaseIdentifier(void* owner, const char* identifier)
{
    return convert_identifier(owner, identifier, to_lower);
}

char* UpperCaseIdentifier(void* owner, const char* identifier)
{
    return convert_identifier(owner, identifier, to_upper);
}

std::string ReplaceFileExtension(const char* name, const char* ext)
{
    std::string result = name != nullptr ? name : "";
    const size_t sep = result.find_last_of("/\\");
    const size_t dot = result.rfind('.');
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep))
        result.erase(dot);
    if (ext != nullptr)
        result += ext;
    return result;
}

// [SECTION] The naming pass

// The case option in force: a converter, or null for none. Lower case wins over upper case.
static char (*case_converter(uint32_t flags))(char)
{
    if ((flags & BSF_LOWER_CASE) != 0)
        return to_lower;
    if ((flags & BSF_UPPER_CASE) != 0)
        return to_upper;
    return nullptr;
}

static char* apply_case(void* owner, const char* identifier, uint32_t flags)
{
    char (*convert)(char) = case_converter(flags);
    return convert != nullptr ? convert_identifier(owner, identifier, convert)
                              : const_cast<char*>(identifier);
}

// The file name to save under: the caller's, with the case option applied to its last component
// only, so that folders keep the spelling they have on disk.
static std::string saved_file_name(const char* name, uint32_t flags)
{
    std::string copy = name;
    if (char (*convert)(char) = case_converter(flags)) {
        const size_t sep = copy.find_last_of("/\\");
        for (size_t i = sep == std::string::npos ? 0 : sep + 1; i < copy.size(); i++)
            copy[i] = convert(copy[i]);
    }
    return copy;
}

// How the naming pass reaches the identifier of each kind.
static const char* identifier_of(ts_model* m)
{
    return m->identifier;
}
static void set_identifier(ts_model* m, char* s)
{
    m->identifier = s;
}
static const char* identifier_of(ts_material* m)
{
    return m->identifier;
}
static void set_identifier(ts_material* m, char* s)
{
    m->identifier = s;
}
static const char* identifier_of(ts_pixelmap* pm)
{
    return pm->identifier;
}
static void set_identifier(ts_pixelmap* pm, char* s)
{
    pm->identifier = s;
}

// The extension step, then the case step, each over every object before the next.
template <typename T>
static void name_objects(const std::vector<T*>& objects, uint32_t forceBit, uint32_t stripBit,
                         const char* ext)
{
    const uint32_t flags = GetTesseraStateFlags();
    if ((flags & forceBit) != 0) {
        for (T* o : objects)
            set_identifier(o, FixIdentifierExtension(o, identifier_of(o), ext));
    } else if ((flags & stripBit) != 0) {
        for (T* o : objects)
            set_identifier(o, FixIdentifierExtension(o, identifier_of(o), nullptr));
    }
    for (T* o : objects)
        set_identifier(o, apply_case(o, identifier_of(o), flags));
}

// The non-null entries of an array.
template <typename T> static std::vector<T*> present(T** items, uint16_t n)
{
    std::vector<T*> out;
    for (uint16_t i = 0; i < n; i++)
        if (items[i] != nullptr)
            out.push_back(items[i]);
    return out;
}

// Runs save (which writes one file and returns the number of objects written) in a group of its
// own: the file goes in place (or to the group around) only when all wanted were written.
template <typename Save> static uint32_t save_whole(uint32_t wanted, const Save& save)
{
    platform::AtomicFileGroup group;
    const uint32_t written = save();
    if (written != wanted)
        return written;
    return group.Commit() ? written : 0;
}

// [SECTION] Actors

static uint32_t list_actor_tree(ts_actor* actor, void* arg)
{
    static_cast<std::vector<ts_actor*>*>(arg)->push_back(actor);
    TsActorEnum(actor, list_actor_tree, arg);
    return 0;
}

// Actor identifiers follow the options only when an extension option for actors is set; then
// the extension and the case are applied to each actor in turn, depth first.
static void name_actor_tree(ts_actor* root)
{
    const uint32_t flags = GetTesseraStateFlags();
    if ((flags & (BSF_FORCE_ACT_EXT | BSF_STRIP_ACT_EXT)) == 0)
        return;
    std::vector<ts_actor*> actors;
    list_actor_tree(root, &actors);
    const char* ext = (flags & BSF_FORCE_ACT_EXT) != 0 ? "ACT" : nullptr;
    for (ts_actor* a : actors) {
        a->identifier = FixIdentifierExtension(a, a->identifier, ext);
        a->identifier = apply_case(a, a->identifier, flags);
    }
}

uint32_t SaveActorTrees(const char* name, ts_actor** roots, uint16_t n)
{
    TS_UASSERT("NULL pointer to a file name" && name != nullptr);
    TS_UASSERT("NULL pointer to an array of actors" && roots != nullptr);
    TS_UASSERT("No actor trees to save" && n != 0);
    if (name == nullptr || roots == nullptr || n == 0)
        return 0;
    for (uint16_t i = 0; i < n; i++) {
        if (roots[i] == nullptr)
            continue;
        DetachInternalActors(roots[i]);
        name_actor_tree(roots[i]);
    }
    const std::string file = saved_file_name(name, GetTesseraStateFlags());
    const uint32_t result = TsActorSaveMany(file.c_str(), roots, n);
    ReattachInternalActors();
    return result;
}

uint32_t SaveActorFile(const char* name, ts_actor* root)
{
    TS_UASSERT("NULL pointer to an actor" && root != nullptr);
    if (root == nullptr)
        return 0;
    return SaveActorTrees(name, &root, 1);
}

// [SECTION] Models

// The engine's writer refuses a model whose vertex or face array is missing, as the registry may
// have dropped both, and writes no chunk for an empty one. A model that lacks only one of them
// was read from a file without that chunk (the registry never drops one alone): it is lent an
// empty array while it is written, so that it goes back to its file as it was read.
namespace {
class EmptyArraysLent
{
public:
    explicit EmptyArraysLent(const std::vector<ts_model*>& models)
    {
        for (ts_model* m : models) {
            const bool noVertices = m->vertices == nullptr && m->nvertices == 0;
            const bool noFaces = m->faces == nullptr && m->nfaces == 0;
            if (noVertices && !noFaces) {
                m->vertices = &m_noVertex;
                m_lent.push_back(m);
            } else if (noFaces && !noVertices) {
                m->faces = &m_noFace;
                m_lent.push_back(m);
            }
        }
    }
    ~EmptyArraysLent()
    {
        for (ts_model* m : m_lent) {
            if (m->vertices == &m_noVertex)
                m->vertices = nullptr;
            if (m->faces == &m_noFace)
                m->faces = nullptr;
        }
    }
    EmptyArraysLent(const EmptyArraysLent&) = delete;
    EmptyArraysLent& operator=(const EmptyArraysLent&) = delete;

private:
    ts_vertex m_noVertex{};
    ts_face m_noFace{};
    std::vector<ts_model*> m_lent;
};
} // namespace

int SaveModelFile(const char* name, ts_model** models, uint16_t n)
{
    TS_UASSERT("NULL pointer to a file name" && name != nullptr);
    TS_UASSERT("NULL pointer to an array of models" && models != nullptr);
    TS_UASSERT("No models to save" && n != 0);
    if (name == nullptr || models == nullptr || n == 0)
        return 0;
    std::vector<ts_model*> written;
    for (ts_model* m : present(models, n))
        if (!IsInternalModel(m))
            written.push_back(m);
    name_objects(written, BSF_FORCE_DAT_EXT, BSF_STRIP_DAT_EXT, "DAT");
    const std::string file = saved_file_name(name, GetTesseraStateFlags());
    // An empty array, never a null one: to the engine null means every registered model.
    ts_model* none = nullptr;
    ts_model** array = written.empty() ? &none : written.data();
    const uint32_t k = uint32_t(written.size());
    const EmptyArraysLent lent(written);
    const uint32_t saved =
        save_whole(k, [&] { return TsModelSaveMany(file.c_str(), array, uint16_t(k)); });
    return saved == k ? int(n) : int(n) - int(k - saved);
}

uint32_t SaveSingleModel(const char* name, ts_model* model)
{
    TS_UASSERT("NULL pointer to a model" && model != nullptr);
    if (model == nullptr)
        return 0;
    return uint32_t(SaveModelFile(name, &model, 1));
}

// [SECTION] Materials

void SetMaterialExtrasAccess(const MaterialExtrasAccess* access)
{
    TheGlueState().materialExtras = access;
}

uint32_t SaveMaterialFile(const char* name, ts_material** materials, uint16_t n)
{
    TS_UASSERT("NULL pointer to a file name" && name != nullptr);
    TS_UASSERT("NULL pointer to an array of materials" && materials != nullptr);
    if (name == nullptr || materials == nullptr)
        return 0;
    const std::vector<ts_material*> objects = present(materials, n);
    name_objects(objects, BSF_FORCE_MAT_EXT, BSF_STRIP_MAT_EXT, "MAT");
    const std::string file = saved_file_name(name, GetTesseraStateFlags());

    const MaterialExtrasAccess* extras = TheGlueState().materialExtras;
    std::vector<ts_material*> marked;
    if (extras != nullptr) {
        for (ts_material* m : objects) {
            const uint32_t word = extras->extrasWord(m);
            if (word != 0) {
                extras->store(m, uint8_t(word & 0xFF), uint8_t((word & 0xF00) >> 8));
                marked.push_back(m);
            }
        }
    }
    const uint32_t result =
        save_whole(n, [&] { return TsMaterialSaveMany(file.c_str(), materials, n); });
    for (ts_material* m : marked) {
        uint8_t first = 0, second = 0;
        const int had = extras->extract(m, &first, &second);
        TS_ASSERT("the material kept its game values through the save" && had == 1);
    }
    return result;
}

uint32_t SaveSingleMaterial(const char* name, ts_material* material)
{
    TS_UASSERT("NULL pointer to a material" && material != nullptr);
    if (material == nullptr)
        return 0;
    return SaveMaterialFile(name, &material, 1);
}

// [SECTION] Pixelmaps

uint32_t SavePixelmapFile(const char* name, ts_pixelmap** pixelmaps, uint16_t n)
{
    TS_UASSERT("NULL pointer to a file name" && name != nullptr);
    TS_UASSERT("NULL pointer to an array of pixelmaps" && pixelmaps != nullptr);
    if (name == nullptr || pixelmaps == nullptr)
        return 0;
    name_objects(present(pixelmaps, n), BSF_FORCE_PIX_EXT, BSF_STRIP_PIX_EXT, "PIX");
    const std::string file = saved_file_name(name, GetTesseraStateFlags());
    return TsPixelmapSaveMany(file.c_str(), pixelmaps, n);
}

uint32_t SaveSinglePixelmap(const char* name, ts_pixelmap* pixelmap)
{
    TS_UASSERT("NULL pointer to a pixelmap" && pixelmap != nullptr);
    if (pixelmap == nullptr)
        return 0;
    return SavePixelmapFile(name, &pixelmap, 1);
}
