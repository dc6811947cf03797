// The ped export's file work (see the header).
#include "app/tools/PedExport.h"

#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/DataFile.h"
#include "app/gamedata/PedData.h"
#include "app/glue/RegistryQueries.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/tools/SceneEdits.h"
#include "platform/AtomicFile.h"
#include "platform/AtomicFileGroup.h"
#include "platform/FileErrors.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// [SECTION] Texts

constexpr const char* kError = platform::kCaptionError;
constexpr const char* kCannotStrip = "Error stripping filename(s).";
constexpr const char* kSameFolders =
    "Source and destination are the same.\nPlease try again with a different directory.";
constexpr const char* kNoTemplate = "Couldn't open default ped data file.";
// Every file was written, but they could not all replace the old ones.
// The rest of the message says what became of the files (AtomicFileGroup.h).
constexpr const char* kNotPlaced = "Error exporting the ped!";
// A texture that is there could not be copied: the export is not made, textures or set.
constexpr const char* kTextureNotCopied =
    "Error exporting the ped!\nA texture could not be copied; nothing was exported.";

// The template, below the first folder of the engine's search path.
constexpr const char* kTemplateName = "Data/ActivePed.txt";
// The texture folder beside the object's files, and the textures' extension.
constexpr const char* kTextureFolder = "tiffrgb";
constexpr const char* kTextureExtension = ".TIF";
// A model name when none matches.
constexpr const char* kUnknownModel = "????";
// The search path is read whole (a Linux folder may be longer than the 256 characters of old).
constexpr size_t kSearchPathSize = 4096;
// Blocks of a file copy.
constexpr size_t kCopyBlock = 64 * 1024;

// [SECTION] The bones

struct BoneRow
{
    const char* bone;
    const char* pattern; // null: the object's own model, and no vectors
    ts_vector3 vector;
};

constexpr BoneRow kBones[] = {
    {"Bip01 Spine", nullptr, {{0.0f, 0.0f, 0.0f}}},
    {"Bip01 Head", "HEAD*", {{0.0f, 0.08f, -0.005f}}},
    {"Bip01 L Leg", "LTOPL*", {{0.014f, 0.004f, 0.0f}}},
    {"Bip01 L Leg1", "LBOTL*", {{0.013f, -0.078f, 0.009f}}},
    {"Bip01 R Leg", "RTOPL*", {{-0.014f, 0.004f, 0.0f}}},
    {"Bip01 R Leg1", "RBOTL*", {{-0.013f, -0.078f, 0.009f}}},
    {"Bip01 L Arm1", "LTOPA*", {{0.029f, 0.076f, 0.001f}}},
    {"Bip01 L Arm2", "LBOTA*", {{0.087f, 0.079f, -0.012f}}},
    {"Bip01 R Arm1", "RTOPA*", {{-0.029f, 0.076f, 0.001f}}},
    {"Bip01 R Arm2", "RBOTA*", {{-0.087f, 0.079f, -0.012f}}},
};

struct BoundsRow
{
    const char* member;
    ts_vector3 vector;
};

constexpr BoundsRow kBounds[] = {
    {"Simple bounds min", {{-0.065f, -0.15f, -0.04f}}},
    {"Simple bounds max", {{0.065f, 0.135f, 0.04f}}},
    {"Simple centre", {{0.0f, 0.04f, 0.0f}}},
};

// [SECTION] Helpers

// The path up to and including its last separator ("/" or "\"); empty when it has none.
std::string FolderWithSeparator(const std::string& path)
{
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// Whether two folders are one on disk (each resolved; equal texts when neither exists).
bool SameFolder(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    const fs::path pa = fs::weakly_canonical(fs::path(platform::ResolvePath(a)), ea);
    const fs::path pb = fs::weakly_canonical(fs::path(platform::ResolvePath(b)), eb);
    if (ea || eb)
        return platform::ResolvePath(a) == platform::ResolvePath(b);
    std::string sa = pa.lexically_normal().string(), sb = pb.lexically_normal().string();
    while (sa.size() > 1 && sa.back() == '/')
        sa.pop_back();
    while (sb.size() > 1 && sb.back() == '/')
        sb.pop_back();
    return sa == sb;
}

// The template's path: the first folder of the engine's search path joined with its name.
std::string TemplatePath()
{
    std::vector<char> buffer(kSearchPathSize, '\0');
    TsSystemConfigQueryString(TS_TOKEN_TESSERA_PATH_STR, buffer.data(), buffer.size());
    std::string first(buffer.data());
    const size_t at = first.find(';');
    if (at != std::string::npos)
        first.erase(at);
    if (!first.empty() && first.back() != '/' && first.back() != '\\')
        first += '/';
    return platform::ResolvePath(first + kTemplateName);
}

std::string ModelName(const ts_model* model)
{
    return model != nullptr && model->identifier != nullptr ? model->identifier : kUnknownModel;
}

// Clears the face, vertex and edge selections as the export begins; the object selection stays.
void ClearItemSelections(CTrellikDoc& document)
{
    RenderEngine* engine = document.GetRenderEngine();
    if (engine == nullptr)
        return;
    uint32_t objects = 0, faces = 0, vertices = 0, edges = 0;
    engine->GetSelectionCounts(&objects, &faces, &vertices, &edges);
    if (faces == 0 && vertices == 0 && edges == 0)
        return;
    engine->EditSelection(kSelectionFaces | kSelectionClear, nullptr);
    AnnounceEmptySelection(document, kSelectFaces);
    engine->EditSelection(kSelectionVertices | kSelectionClear, nullptr);
    AnnounceEmptySelection(document, kSelectVertices);
    engine->EditSelection(kSelectionEdges | kSelectionClear, nullptr);
    AnnounceEmptySelection(document, kSelectEdges);
    document.RefreshViews(nullptr, Hint::Redraw);
}

// Fills the new record's parts and bounds from the template (each vector the next data line, the
// default where it gives none).
void FillPedRecord(CPedData& record, CWorldObject& object, CDataFile& file)
{
    for (const BoneRow& row : kBones) {
        ts_vector3 vector = row.vector;
        if (row.pattern != nullptr)
            file.ReadVector3(&vector);
        int index = 0;
        CDataObject* part = record.CreateListEntry(ListOperation::Add, "Parts", &index);
        if (part == nullptr)
            continue;
        const std::string bone = row.bone;
        const std::string model = ModelName(row.pattern != nullptr ? FindFirstModel(row.pattern)
                                                                   : ModelOf(object.GetActor()));
        part->SetMemberValue("Bone name", &bone);
        part->SetMemberValue("Model name", &model);
        if (row.pattern != nullptr) {
            part->SetMemberValue("Vec1", &vector);
            part->SetMemberValue("Vec2", &vector);
        }
    }
    for (const BoundsRow& row : kBounds) {
        ts_vector3 vector = row.vector;
        file.ReadVector3(&vector);
        record.SetMemberValue(row.member, &vector);
    }
}

// The folders an export made: removed again when it fails (only while empty, the deepest first),
// so that a failed export leaves no trace in the destination.
class MadeFolders
{
public:
    MadeFolders() = default;
    ~MadeFolders()
    {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
            rmdir(it->c_str());
    }
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;

    // Makes folder and its missing parents; false, with the system's reason noted, when it cannot.
    bool Make(const std::string& folder)
    {
        if (platform::MakeFolders(folder, &m_made))
            return true;
        platform::NoteFileError(errno, folder);
        return false;
    }
    // The export succeeded: what it made stays.
    void Keep() { m_made.clear(); }

private:
    std::vector<std::string> m_made;
};

// Copies "<id>.TIF" of every colour map from the source's texture folder to the destination's.
// A texture that is not in the source's folder stays uncopied; any other that cannot be copied
// fails them all: false, with the system's reason noted (FileErrors.h).
bool CopyTextures(CWorldObject& object, const std::string& sourceFolder,
                  const std::string& destinationFolder, MadeFolders& folders)
{
    ts_material** materials = nullptr;
    ts_pixelmap** maps = nullptr;
    int materialCount = 0, mapCount = 0;
    object.CollectMaterials(&materials, &materialCount, &maps, &mapCount);
    bool ok = true;
    if (mapCount > 0 && maps != nullptr) {
        const std::string to = destinationFolder + kTextureFolder;
        ok = folders.Make(to);
        for (int i = 0; ok && i < mapCount; i++) {
            if (maps[i] == nullptr || maps[i]->identifier == nullptr)
                continue;
            // A map's name comes from a file: only its last component names a texture, so no
            // name reaches outside the two texture folders.
            const std::string name = platform::FileNameOf(maps[i]->identifier);
            if (name.empty() || name == "." || name == "..")
                continue;
            const std::string from = sourceFolder + kTextureFolder + "/" + name + kTextureExtension;
            const int missing = platform::ReadError(from);
            if (missing == ENOENT || missing == ENOTDIR)
                continue;
            ok = CopyFileBytes(from, to + "/" + name + kTextureExtension);
        }
    }
    if (materials != nullptr)
        TsMemFree(materials);
    if (maps != nullptr)
        TsMemFree(maps);
    return ok;
}

// Writes the game data plain while it lives, whatever happens to the save.
struct PlainDataFiles
{
    PlainDataFiles() { g_bNoDataFileComments = 1; }
    ~PlainDataFiles() { g_bNoDataFileComments = 0; }
    PlainDataFiles(const PlainDataFiles&) = delete;
    PlainDataFiles& operator=(const PlainDataFiles&) = delete;
};

} // namespace

// [SECTION] File copy

bool CopyFileBytes(const std::string& source, const std::string& destination)
{
    if (source.empty() || destination.empty())
        return false;
    FILE* in = platform::OpenResolved(source, "rb");
    if (in == nullptr) {
        platform::NoteFileError(errno, source);
        return false;
    }
    platform::AtomicFile out(platform::ResolvePath(destination));
    bool ok = !out.Failed() && out.Stream() != nullptr;
    std::vector<char> block(kCopyBlock);
    while (ok) {
        const size_t n = std::fread(block.data(), 1, block.size(), in);
        if (n > 0 && std::fwrite(block.data(), 1, n, out.Stream()) != n)
            ok = false;
        if (n < block.size()) {
            if (std::ferror(in)) {
                platform::NoteFileError(errno, source);
                ok = false;
            }
            break;
        }
    }
    std::fclose(in);
    return ok && out.Commit();
}

// [SECTION] The export

bool ExportPed(CTrellikDoc& document, CWorldObject& object, const std::string& path)
{
    const std::string destinationFolder = FolderWithSeparator(path);
    if (destinationFolder.empty())
        return false;
    const std::string sourceFolder = FolderWithSeparator(object.GetBaseName());
    if (sourceFolder.empty()) {
        TellUser(kCannotStrip, kError, platform::kMbOk);
        return false;
    }
    if (SameFolder(sourceFolder, destinationFolder)) {
        TellUser(kSameFolders, kError, platform::kMbOkInformation);
        return false;
    }

    ClearItemSelections(document);

    CDataFile file;
    if (!file.OpenRead(TemplatePath())) {
        TellUser(kNoTemplate, "", platform::kMbOk);
        return false;
    }
    // The object frees the record it had: from now on it is a ped.
    auto* record = new CPedData();
    object.SetDataObject(record);
    FillPedRecord(*record, object, file);
    file.Close();
    // The record tells the views nothing: marked here.
    document.MarkObjectChanged(&object);
    // A view that showed the old record (the data page) must let it go: it is freed.
    document.RefreshViews(nullptr, Hint::DataRecordChanged, &object);

    // The textures and the set are one export: none of them replaces a file in the destination
    // unless all were written (the set's save reports its own failures), and a folder made for
    // them goes again with them (it outlives the group, which removes the files in it first).
    MadeFolders folders;
    platform::AtomicFileGroup group;
    // The textures go below the set's folder, first: the record of the export goes beside the
    // set from its first line, where the set's next open finds it.
    group.RecordBeside(FileSetBaseName(path) + ".kdf");
    platform::ClearFileError();
    if (!CopyTextures(object, sourceFolder, destinationFolder, folders)) {
        const platform::FileError error = platform::LastFileError();
        TellUser(kTextureNotCopied + platform::FileErrorLine(error.code, error.path), kError,
                 platform::kMbOkExclamation);
        return false;
    }
    // The set goes under the chosen path's base name (cut at the file name's last dot), which the
    // object takes only once the whole export is in place: one that fails leaves the object where
    // it came from, so that a retry finds its textures there and its next save goes there.
    const PlainDataFiles plain;
    if (object.WriteObjectFilesAs(path.c_str()) == 0)
        return false;
    platform::ClearFileError();
    if (!group.Commit()) {
        TellUser(platform::NotPlacedMessage(kNotPlaced, group), kError, platform::kMbOkExclamation);
        return false;
    }
    folders.Keep();
    object.SetBaseNameOf(path.c_str());
    return true;
}
