// The ped export's set-up, shared by the tests of the export and those of the frame's row: a
// source and a destination folder, the template where the export looks for it, and a ped saved
// once into the source folder. Base is a fixture with a document's scene (`AddObject`, `Box`) and
// a scratch folder `dir`.
#pragma once

#include "app/document/WorldObject.h"
#include "tessera.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace ped_export_test {

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The template of the tests: five data lines (one that gives two values) after a comment.
constexpr const char* kFiveLineTemplate = "// Active ped\r\n"
                                          "0.5, 0.25, -0.125\r\n"
                                          "1, 2, 3\r\n"
                                          "1.0, 2.0\r\n"
                                          "-1, -2, -3\r\n"
                                          "0.0625, 0, 0.75\r\n";

template <class Base> class PedExportFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        work = fs::current_path();
        source = this->dir / "source";
        destination = this->dir / "destination";
        fs::create_directories(source);
        fs::create_directories(destination);
        // The template below the first folder of the search path: the folder current when the
        // render engine started.
        WriteFile(work / "Data" / "ActivePed.txt", kFiveLineTemplate);
    }

    // The ped: a body with two limbs, saved once into the source folder (its file set's home).
    CWorldObject* MakePed(ts_material* material = nullptr)
    {
        CWorldObject* body = this->AddObject("ped", Base::Box("BODY"));
        this->AddObject("thigh", Base::Box("LTOPL01"), body);
        this->AddObject("forearm", Base::Box("RBOTA_R"), body);
        body->GetActor()->material = material;
        EXPECT_EQ(body->SaveObjectAs((source / "ped").c_str()), 1);
        return body;
    }

    fs::path work, source, destination;
};

} // namespace ped_export_test
