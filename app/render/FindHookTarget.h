// What the render engine's find hooks ask of the document. While the engine loads a model, a
// material or an actor file and a name it needs is not registered, a find hook looks for the file
// that holds it; what it finds becomes a document item (so the project pane shows it). The
// document sits above the render engine, so it implements this interface and installs it
// (RenderEngine::SetFindHookTarget, or the last argument of RenderEngine::StartDevice).
//
// Each call makes a document item (a material, pixelmap or shade-table item) and adds it under the
// matching root folder of the document, which registers its engine object with the engine. Called
// on the user-interface thread from inside an engine load.
#pragma once

#include "tessera.h"

#include <string>

// File types of a pixelmap item's load (the pixelmap item's own numbering).
inline constexpr int kPixelmapFilePix = 1;
inline constexpr int kPixelmapFileTga = 2;
inline constexpr int kPixelmapFileGif = 3;
inline constexpr int kPixelmapFileBmp = 4;
inline constexpr int kPixelmapFileIff = 5;
inline constexpr int kPixelmapFileTable = 6; // an engine pixelmap file read as shade tables
inline constexpr int kPixelmapFileTif = 7;
inline constexpr int kPixelmapFileConverted = 8; // a converted texture looked up by name

class FindHookTarget
{
public:
    virtual ~FindHookTarget() = default;

    // A material the hook read out of a file: wrap it in a new material item (the item takes the
    // material over) and add it under the root material folder.
    virtual void AdoptFoundMaterial(ts_material* material) = 0;
    // The material file the user chose: a new material item loads it and, when that succeeds, is
    // added under the root material folder. False when it does not load (the item is dropped).
    virtual bool LoadMaterialItem(const std::string& path) = 0;

    // A shade table the hook read out of a file: wrap it in a new shade-table item and add it.
    virtual void AdoptFoundShadeTable(ts_pixelmap* table) = 0;
    // The shade-table file the user chose: a new shade-table item loads it as an engine pixelmap
    // file (kPixelmapFileTable) and is added when that succeeds. False when it does not load.
    virtual bool LoadShadeTableItem(const std::string& path) = 0;

    // A texture: a new pixelmap item (texture kind) loads path as fileType; when it loads and
    // holds a pixelmap it is added under the root pixelmap folder and its pixelmap returned.
    // Otherwise the item is dropped and the result is null.
    virtual ts_pixelmap* LoadPixelmapItem(const std::string& path, int fileType) = 0;
};
