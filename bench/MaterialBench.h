// What the material pane's and the material dialogs' benchmarks share: the application on Qt's
// offscreen platform (unless QT_QPA_PLATFORM names another) with the engine begun on a small
// memory device, and the numbered materials both fill their documents with, every other one
// textured with a map of its own.
#pragma once

#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/TrellikDoc.h"
#include "memdev.h"
#include "softrend.h"
#include "tessera.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

inline constexpr uint16_t kBenchMapSize = 64;

// Makes the application (named program; it is never deleted), moves the settings into
// configFolder under the temporary folder, and begins the engine with the software renderer on a
// 64 x 64 memory device whose screen goes to *screen. Call once. Empty, or what did not start.
inline std::string StartMaterialBench(const char* program, const char* configFolder,
                                      ts_pixelmap** screen)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static std::string name = program;
    static char* argv[] = {name.data(), nullptr};
    new QApplication(argc, argv);
    const std::filesystem::path config = std::filesystem::temp_directory_path() / configFolder;
    std::filesystem::create_directories(config);
    setenv("TRELLIK_CONFIG_HOME", config.c_str(), 1);
    MemoryDeviceRegister();
    SoftRendererRegister();
    if (TsBegin() != TS_RESULT_OK ||
        TsDevBegin(screen, "MEMORY,w=64,h=64,b=16") != TS_RESULT_OK)
        return "the engine did not start";
    TsZbBegin();
    return std::string();
}

// Material number i ("material<i>") in folder (null: the root), its colour from i; an even number
// also gets a 64 x 64 texture "map<i>" of its own, added to the document.
inline CMaterialObject* AddBenchMaterial(CTrellikDoc* doc, int i, CMaterialObject* folder)
{
    const std::string name = "material" + std::to_string(i);
    CMaterialObject* item = doc->CreateMaterial(name.c_str(), folder);
    item->GetMaterial()->colour = uint32_t(i) * 0x010305u;
    if (i % 2 == 0) {
        ts_pixelmap* map =
            TsPixelmapAllocate(TS_PMT_RGB_565, kBenchMapSize, kBenchMapSize, nullptr, 0);
        map->identifier = TsResStrDup(map, ("map" + std::to_string(i)).c_str());
        TsPixelmapFill(map, uint32_t(i * 97));
        auto* texture = new CPixelmapObject(map, kPixelmapKindTexture);
        doc->AddPixelmap(nullptr, texture);
        item->SetColourMap(texture);
    }
    return item;
}
