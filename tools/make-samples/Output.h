// Output: where the sample generator writes, what it wrote, and the first thing that went wrong.
//
// Each set is written as the editor would save it: its object file set (materials, models, actor
// hierarchy, game data) in the order and form of the document's save, so that opening a set and
// saving it again gives the same bytes. Paths inside the output folder are given with "/" and
// are created as needed.
#pragma once

#include "tessera.h"

#include <filesystem>
#include <string>
#include <vector>

class CDataObject;

namespace samples {

// What a set holds, for the README and the tests.
struct SetSummary
{
    std::string name;   // "car", "track", "ped"
    int actors = 0;     // in its actor files
    int models = 0;     // in its model files
    int modelFaces = 0; // faces of those models
    int drawnFaces = 0; // faces the scene draws (a model shared by actors counts per actor)
    int materials = 0;  // in its material files
    int pixelmaps = 0;  // textures and tables in engine pixelmap files
    int tiffs = 0;      // TIFF files
    std::vector<std::string> files; // relative to the output folder, in the order written
};

class Output
{
public:
    explicit Output(std::filesystem::path root) : m_root(std::move(root)) {}

    // root/relative, its folder made. Empty (and the failure noted) when the folder cannot be made.
    std::string Path(const std::string& relative);
    // Notes a written file of the summary (relative path).
    void Wrote(SetSummary& summary, const std::string& relative);
    // Notes the first failure and returns false.
    bool Fail(const std::string& message);
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::string m_error;
};

// The four files of an object's set, named base + extension (upper-case extensions when asked,
// as a Windows tool leaves them).
struct FileSetNames
{
    std::string folder; // relative to the output root, "/" separated
    std::string base;
    bool upperCaseExtensions = false;

    std::string Of(const char* extension) const; // extension without its dot, lower case
};

// The engine's write form of each file of a set (TS_FS_MODE_BINARY or TS_FS_MODE_TEXT).
struct FileSetForms
{
    int materials = TS_FS_MODE_BINARY;
    int models = TS_FS_MODE_BINARY;
    int actors = TS_FS_MODE_BINARY;
};

// The materials of root's tree in the order the document's save collects them: the descendants
// depth first in child order (an actor's own material, then its model's face materials), then
// root's own; each once.
std::vector<ts_material*> CollectMaterials(ts_actor* root);
// The models of root's tree: the descendants depth first in child order, root's own last; each
// once.
std::vector<ts_model*> CollectModels(ts_actor* root);
// Actors of root's tree, root included.
int CountActors(ts_actor* root);
// Faces the tree draws: each model actor's model's faces.
int CountDrawnFaces(ts_actor* root);

// Writes the set: materials (none: no file), models, actors and the game record (null: a "NONE"
// file). Fills the summary's counts of actors, models, faces and materials.
bool WriteFileSet(Output& out, SetSummary& summary, const FileSetNames& names,
                  const FileSetForms& forms, ts_actor* root, CDataObject* record);

// The single files, in the engine's form given (TS_FS_MODE_BINARY or TS_FS_MODE_TEXT), each
// adding what it wrote to the summary's counts.
bool WriteMaterialFile(Output& out, SetSummary& summary, const std::string& relative,
                       const std::vector<ts_material*>& materials, int form);
bool WriteModelFile(Output& out, SetSummary& summary, const std::string& relative,
                    const std::vector<ts_model*>& models, int form);
bool WriteActorFile(Output& out, SetSummary& summary, const std::string& relative, ts_actor* root,
                    int form);
bool WriteDataFile(Output& out, SetSummary& summary, const std::string& relative,
                   CDataObject* record);
// Writes one engine pixelmap file of the pixelmaps (binary form).
bool WritePixelmaps(Output& out, SetSummary& summary, const std::string& relative,
                    const std::vector<ts_pixelmap*>& pixelmaps);

} // namespace samples
