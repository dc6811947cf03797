// Fixture of the material tools' tests: the document fixture (engine, render engine without a
// device, document, a view that records hints, scripted facades) with the software renderer
// running on a small headless screen, so that material previews render, and helpers that build
// material and pixelmap trees.
#pragma once

#include "app/document/DocumentFixture.h"

#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "drivers/memdev.h"
#include "drivers/softrend.h"

#include <string>

class MaterialToolsTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(MemoryDeviceRegister(), uint32_t(TS_RESULT_OK));
        ASSERT_EQ(SoftRendererRegister(), uint32_t(TS_RESULT_OK));
        DocumentTest::SetUp();
        ASSERT_EQ(TsDevBegin(&screen, "MEMORY,w=64,h=64,b=16"), uint32_t(TS_RESULT_OK));
        TsZbBegin();
    }

    void TearDown() override
    {
        TsZbEnd();
        if (screen != nullptr)
            TsPixelmapFree(screen);
        DocumentTest::TearDown();
        TsImageBuiltinRemove("softrend");
        TsImageBuiltinRemove("MEMORY");
    }

    // A leaf named name of colour under folder (null: the material root), through the document.
    CMaterialObject* Material(const char* name, CMaterialObject* folder = nullptr,
                              uint32_t colour = 0x808080)
    {
        CMaterialObject* item = doc->CreateMaterial(name, folder);
        item->GetMaterial()->colour = colour;
        return item;
    }

    // A material folder named name under the material root.
    CMaterialObject* MaterialFolder(const char* name)
    {
        auto* folder = new CMaterialObject;
        folder->MakeFolder();
        folder->SetName(name);
        doc->AddMaterial(nullptr, folder);
        return folder;
    }

    // A w x h RGB 565 texture named name, filled with colour, under folder (null: the root).
    CPixelmapObject* Texture(const char* name, CPixelmapObject* folder = nullptr,
                             uint16_t colour = 0xF800, uint16_t size = 8)
    {
        ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, size, size, nullptr, 0);
        pm->identifier = TsResStrDup(pm, name);
        TsPixelmapFill(pm, colour);
        auto* item = new CPixelmapObject(pm, kPixelmapKindTexture);
        doc->AddPixelmap(folder, item);
        return item;
    }

    CPixelmapObject* TextureFolder(const char* name, CPixelmapObject* parent = nullptr)
    {
        auto* folder = new CPixelmapObject(kPixelmapKindTexture);
        folder->MakeFolder();
        folder->SetName(name);
        doc->AddPixelmap(parent, folder);
        return folder;
    }

    ts_pixelmap* screen = nullptr;
};
