// Output: file-set writing in the document's order and forms.
#include "tools/make-samples/Output.h"

#include "app/gamedata/DataFile.h"
#include "app/gamedata/DataObject.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace samples {

// [SECTION] Output

std::string Output::Path(const std::string& relative)
{
    // The relative path is joined under the output root, and its folder is made with the
    // error_code overload, so a failure is reported here rather than thrown; a folder that already
    // exists is not an error.
    const std::filesystem::path path = m_root / relative;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        Fail("cannot make the folder " + path.parent_path().string() + ": " + error.message());
        // An empty string is the failure signal every writer checks with path.empty(); the reason
        // has already been kept through Fail.
        return std::string();
    }
    return path.string();
}

void Output::Wrote(SetSummary& summary, const std::string& relative)
{
    // Entries are appended in write order with no duplicate check, so writing one relative path
    // twice lists it twice.
    summary.files.push_back(relative);
}

bool Output::Fail(const std::string& message)
{
    // Only the first message is kept; later failures still return false but leave Error() naming
    // the earliest cause.
    if (m_error.empty())
        m_error = message;
    return false;
}

std::string FileSetNames::Of(const char* extension) const
{
    std::string ext = extension;
    // Only the extension changes case; folder and base stay as given, e.g. folder "cars", base
    // "blue" and "mat" give "cars/blue.MAT", and an empty folder gives "blue.MAT".
    if (upperCaseExtensions)
        for (char& c : ext)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    return (folder.empty() ? std::string() : folder + "/") + base + "." + ext;
}

// [SECTION] Collecting what a set holds

static bool IsInternal(const ts_actor* actor)
{
    // A null identifier counts as not internal; otherwise the identifier must begin with the
    // prefix.
    return actor->identifier != nullptr &&
           std::strncmp(actor->identifier, "__INTERNAL_", std::strlen("__INTERNAL_")) == 0;
}

template <class T> static void AddOnce(std::vector<T*>& list, T* item)
{
    // Null items are skipped and a linear search keeps each item at its first-seen position, which
    // fixes the collection order.
    if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

static void AddActorMaterials(std::vector<ts_material*>& list, ts_actor* actor)
{
    AddOnce(list, actor->material);
    if (actor->model != nullptr)
        for (int f = 0; f < actor->model->nfaces; ++f)
            AddOnce(list, actor->model->faces[f].material);
}

static void WalkMaterials(std::vector<ts_material*>& list, ts_actor* parent)
{
    // An internal child is skipped together with its whole subtree here, since the continue comes
    // before the recursion.
    for (ts_actor* child = parent->children; child != nullptr; child = child->next) {
        if (IsInternal(child))
            continue;
        AddActorMaterials(list, child);
        WalkMaterials(list, child);
    }
}

std::vector<ts_material*> CollectMaterials(ts_actor* root)
{
    std::vector<ts_material*> list;
    // Descendants are walked first, so root's own materials come last unless a descendant already
    // added them.
    WalkMaterials(list, root);
    AddActorMaterials(list, root);
    return list;
}

static void WalkModels(std::vector<ts_model*>& list, ts_actor* parent)
{
    for (ts_actor* child = parent->children; child != nullptr; child = child->next) {
        // Unlike the material walk, an internal actor only loses its own model; its children are
        // still visited.
        if (!IsInternal(child))
            AddOnce(list, child->model);
        WalkModels(list, child);
    }
}

std::vector<ts_model*> CollectModels(ts_actor* root)
{
    std::vector<ts_model*> list;
    WalkModels(list, root);
    AddOnce(list, root->model);
    return list;
}

int CountActors(ts_actor* root)
{
    // The root counts itself, so a leaf gives 1, and internal actors are counted too.
    int n = 1;
    for (ts_actor* child = root->children; child != nullptr; child = child->next)
        n += CountActors(child);
    return n;
}

int CountDrawnFaces(ts_actor* root)
{
    // Only model-type actors with a model add faces, so a model shared by two actors is counted
    // twice.
    int n = root->type == TS_ACTOR_MODEL && root->model != nullptr ? root->model->nfaces : 0;
    for (ts_actor* child = root->children; child != nullptr; child = child->next)
        n += CountDrawnFaces(child);
    return n;
}

// [SECTION] Writing

// Sets the engine's write form for as long as it lives.
class WriteForm
{
public:
    // The value the first TsWriteModeSet call returns is kept and handed back by the destructor,
    // so the form holds until the enclosing scope ends, early returns included.
    explicit WriteForm(int mode) : m_saved(TsWriteModeSet(mode)) {}
    ~WriteForm() { TsWriteModeSet(m_saved); }
    WriteForm(const WriteForm&) = delete;
    WriteForm& operator=(const WriteForm&) = delete;

private:
    int m_saved;
};

bool WriteMaterialFile(Output& out, SetSummary& summary, const std::string& relative,
                       const std::vector<ts_material*>& materials, int form)
{
    const std::string path = out.Path(relative);
    // The local copy supplies a non-const pointer array for the save call.
    std::vector<ts_material*> list = materials;
    WriteForm mode(form);
    // An empty list counts as a failure; WriteFileSet avoids this by skipping empty lists. Success
    // needs the saved count to equal the list size.
    if (path.empty() || list.empty() ||
        TsMaterialSaveMany(path.c_str(), list.data(), uint16_t(list.size())) != list.size())
        return out.Fail("cannot write " + relative);
    out.Wrote(summary, relative);
    summary.materials += int(list.size());
    return true;
}

bool WriteModelFile(Output& out, SetSummary& summary, const std::string& relative,
                    const std::vector<ts_model*>& models, int form)
{
    const std::string path = out.Path(relative);
    std::vector<ts_model*> list = models;
    WriteForm mode(form);
    if (path.empty() || list.empty() ||
        TsModelSaveMany(path.c_str(), list.data(), uint16_t(list.size())) != list.size())
        return out.Fail("cannot write " + relative);
    out.Wrote(summary, relative);
    summary.models += int(list.size());
    for (const ts_model* model : list)
        summary.modelFaces += model->nfaces;
    return true;
}

bool WriteActorFile(Output& out, SetSummary& summary, const std::string& relative, ts_actor* root,
                    int form)
{
    const std::string path = out.Path(relative);
    WriteForm mode(form);
    // The actor save succeeds only when it reports exactly one saved hierarchy.
    if (path.empty() || TsActorSave(path.c_str(), root) != 1)
        return out.Fail("cannot write " + relative);
    out.Wrote(summary, relative);
    summary.actors += CountActors(root);
    summary.drawnFaces += CountDrawnFaces(root);
    return true;
}

bool WriteDataFile(Output& out, SetSummary& summary, const std::string& relative,
                   CDataObject* record)
{
    const std::string path = out.Path(relative);
    CDataFile file;
    if (path.empty() || !file.OpenWrite(path))
        return out.Fail("cannot write " + relative);
    // Close runs even when WriteFile failed, so the file is closed before the failure is reported.
    const int written = file.WriteFile(record);
    if (!file.Close() || written != 1)
        return out.Fail("cannot write " + relative);
    out.Wrote(summary, relative);
    return true;
}

bool WriteFileSet(Output& out, SetSummary& summary, const FileSetNames& names,
                  const FileSetForms& forms, ts_actor* root, CDataObject* record)
{
    const std::vector<ts_material*> materials = CollectMaterials(root);
    const std::vector<ts_model*> models = CollectModels(root);
    // Files go out as materials, models, actors, then game data; an empty material or model list
    // writes no file and adds no entry, and the first failure stops the rest.
    if (!materials.empty() &&
        !WriteMaterialFile(out, summary, names.Of("mat"), materials, forms.materials))
        return false;
    if (!models.empty() && !WriteModelFile(out, summary, names.Of("dat"), models, forms.models))
        return false;
    return WriteActorFile(out, summary, names.Of("act"), root, forms.actors) &&
           WriteDataFile(out, summary, names.Of("kdf"), record);
}

bool WritePixelmaps(Output& out, SetSummary& summary, const std::string& relative,
                    const std::vector<ts_pixelmap*>& pixelmaps)
{
    const std::string path = out.Path(relative);
    std::vector<ts_pixelmap*> list = pixelmaps;
    // Pixelmaps are always written in binary form, whatever forms the sets use.
    WriteForm form(TS_FS_MODE_BINARY);
    // One pixelmap is saved as the editor saves a pixelmap item, several as a folder of them.
    const bool written =
        !path.empty() && !list.empty() &&
        (list.size() == 1
             ? TsPixelmapSave(path.c_str(), list[0]) == 1
             : TsPixelmapSaveMany(path.c_str(), list.data(), uint16_t(list.size())) == list.size());
    if (!written)
        return out.Fail("cannot write " + relative);
    out.Wrote(summary, relative);
    summary.pixelmaps += int(list.size());
    return true;
}

} // namespace samples
