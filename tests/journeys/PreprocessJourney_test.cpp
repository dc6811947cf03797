// The sample track preprocessed as a level designer does it, once by each method: the settings
// dialog filled in with its own buttons and fields, the run, and then the output set read back as
// the game reads it: its pixelmaps, materials, models and actors load, the spatial index in the
// actors' identifiers parses, and the map image is there.
#include "EditorFixture.h"

#include "app/dialogs/DialogFields.h"
#include "app/dialogs/PreprocessDialog.h"
#include "app/dialogs/PreprocessNameList.h"
#include "app/glue/EngineLayer.h"
#include "platform/Progress.h"
#include "support/qt/Controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace journeys;

namespace {

// Parses text against a scanf format whose conversions are all stored; true when every one of
// them was read and nothing follows.
template <class... T> bool ParsesWhole(const char* text, const char* format, T*... values)
{
    int end = -1;
    const std::string withEnd = std::string(format) + "%n";
    const int read = std::sscanf(text, withEnd.c_str(), values..., &end);
    return read == int(sizeof...(T)) && end >= 0 && text[end] == '\0';
}

bool IsColumnRoot(const char* id)
{
    int x = 0, z = 0;
    float buffer = 0;
    unsigned renamed = 0;
    return id != nullptr && ParsesWhole(id, "PP01 %d %d %f %u", &x, &z, &buffer, &renamed);
}

bool IsQuadtreeRecord(const char* id, const char* head)
{
    float f[6] = {};
    unsigned u[3] = {};
    const std::string format = std::string(head) + " %f %f %f %f %u %u %u %f %f";
    return id != nullptr && ParsesWhole(id, format.c_str(), &f[0], &f[1], &f[2], &f[3], &u[0],
                                        &u[1], &u[2], &f[4], &f[5]);
}

bool IsQuadtreeLeaf(const char* id)
{
    float f[4] = {};
    unsigned u[2] = {};
    int model = 0;
    return id != nullptr && ParsesWhole(id, "L %f %f %f %f %u %u %i", &f[0], &f[1], &f[2], &f[3],
                                        &u[0], &u[1], &model);
}

class PreprocessJourney : public EditorTest
{
protected:
    QWidget* Control(QWidget* dialog, int id) { return ::Control<QWidget>(dialog, id); }
    void Type(QWidget* dialog, int id, const std::string& text)
    {
        if (auto* field = qobject_cast<QLineEdit*>(Control(dialog, id))) {
            field->clear();
            QTest::keyClicks(field, QString::fromStdString(text));
        }
    }

    // The track-preprocess command (F9) with the settings dialog filled in by
    // the user: the method, the track chosen with Browse, the props added as an extra file, the
    // resource folders typed, the output chosen with Browse; then OK.
    void Preprocess(int methodIndex, const fs::path& output)
    {
        const fs::path track = Sample("track");
        bool filled = false;
        WhenModal<CPreprocessDialog>([&](CPreprocessDialog* dialog) {
            auto* method = qobject_cast<QComboBox*>(Control(dialog, kPreprocessMethod));
            ASSERT_NE(method, nullptr);
            method->setCurrentIndex(methodIndex);
            ui->FileDialog().QueueChoice((track / "TRACK.KDF").string());
            Click(dialog, kPreprocessBrowseTrack);
            ui->FileDialog().QueueChoice((track / "PROPS.ACT").string());
            Click(dialog, kNameListAdd);
            Type(dialog, kPreprocessRegDir, track.string());
            Type(dialog, kPreprocessGameTrackDir, track.string());
            ui->FileDialog().QueueChoice(output.string());
            Click(dialog, kPreprocessBrowseOutput);
            filled = true;
            Click(dialog, kOkButton);
        });
        // The run says when it is done; what it tells on the way goes into its log.
        ui->MessageBox().QueueAnswer(platform::kIdOk);
        PressKey(Qt::Key_F9);
        EXPECT_TRUE(filled);
    }

    // Reads an output set back with the engine's loaders, as the game does: the pixelmaps first
    // (the materials name them), then materials, models and actors. The root actor, or null.
    ts_actor* Reload(const fs::path& output)
    {
        const fs::path base = output.parent_path() / output.stem();
        uint16_t n = 0;
        const std::string pix = base.string() + ".pix";
        if (fs::exists(pix)) {
            std::vector<ts_pixelmap*> maps(256);
            const uint32_t read = TsPixelmapLoadMany(pix.c_str(), maps.data(), 256);
            EXPECT_GT(read, 0u);
            TsMapAddMany(maps.data(), int32_t(read));
        }
        const std::string mat = base.string() + ".mat";
        EXPECT_EQ(TsMaterialFileCount(mat.c_str(), &n), 0);
        std::vector<ts_material*> materials(n);
        EXPECT_EQ(TsMaterialLoadMany(mat.c_str(), materials.data(), n), n);
        TsMaterialAddMany(materials.data(), n);
        const std::string dat = base.string() + ".dat";
        EXPECT_EQ(TsModelFileCount(dat.c_str(), &n), 0);
        EXPECT_GT(n, 0);
        std::vector<ts_model*> models(n);
        EXPECT_EQ(TsModelLoadMany(dat.c_str(), models.data(), n), n);
        TsModelAddMany(models.data(), n);
        return TsActorLoad((base.string() + ".act").c_str());
    }
};

void ForEachActor(ts_actor* actor, const std::function<void(ts_actor*, int)>& visit, int depth = 0)
{
    visit(actor, depth);
    for (ts_actor* child = actor->children; child != nullptr; child = child->next)
        ForEachActor(child, visit, depth + 1);
}

} // namespace

TEST_F(PreprocessJourney, TheSampleTrackByBothMethods)
{
    Start();
    struct Case
    {
        const char* name;
        int methodIndex;
    };
    const Case kCases[] = {{"column method", kMethodIndexStandard},
                           {"quadtree method", kMethodIndexQuadtree}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_dir / "out" / c.name;
        fs::create_directories(folder);
        const fs::path output = folder / "TRACK.ACT";
        const size_t boxes = ui->MessageBox().Calls().size();
        const size_t lines = ui->Progress().LogLines().size();
        Preprocess(c.methodIndex, output);
        // No box stops the run before its end: the warning that no smashable material is named
        // and the map's transform are lines of the progress window's log.
        ASSERT_EQ(ui->MessageBox().Calls().size(), boxes + 1);
        EXPECT_EQ(ui->MessageBox().Calls()[boxes].text, "Done");
        const std::vector<std::string> logged(ui->Progress().LogLines().begin() + long(lines),
                                              ui->Progress().LogLines().end());
        const auto warning = std::find(logged.begin(), logged.end(),
                                       "You have not specified any smashable materials.");
        const auto transform = std::find(logged.begin(), logged.end(), "Map transform:");
        EXPECT_NE(warning, logged.end());
        EXPECT_NE(transform, logged.end());
        EXPECT_LT(warning, transform) << "in the order the run meets them";
        EXPECT_FALSE(ui->Progress().IsOpen());
        EXPECT_TRUE(doc->GetRootWorldObject()->GetChildren().empty())
            << "the run leaves the document alone";

        // The map image.
        const fs::path map = folder / "TRACK_map.pix";
        ASSERT_TRUE(fs::exists(map));
        ts_pixelmap* image = TsPixelmapLoad(map.string().c_str());
        ASSERT_NE(image, nullptr);
        EXPECT_GT(image->width, 0);
        EXPECT_GT(image->height, 0);
        TsPixelmapFree(image);

        // The output set and its spatial index.
        ts_actor* root = Reload(output);
        ASSERT_NE(root, nullptr);
        int actors = 0, records = 0, leaves = 0;
        ForEachActor(root, [&](ts_actor* actor, int depth) {
            ++actors;
            if (c.methodIndex == kMethodIndexStandard) {
                if (depth == 0) {
                    EXPECT_TRUE(IsColumnRoot(actor->identifier)) << actor->identifier;
                }
                return;
            }
            if (actor->identifier == nullptr || std::strcmp(actor->identifier, "OBJECTS") == 0 ||
                actor->identifier[0] == '&' || actor->parent == nullptr ||
                (actor->parent->identifier != nullptr &&
                 std::strcmp(actor->parent->identifier, "OBJECTS") == 0))
                return;
            const bool parsed = IsQuadtreeRecord(actor->identifier, depth == 0 ? "PP02" : "I") ||
                                IsQuadtreeLeaf(actor->identifier);
            EXPECT_TRUE(parsed) << actor->identifier;
            records += parsed;
            leaves += IsQuadtreeLeaf(actor->identifier);
        });
        if (c.methodIndex == kMethodIndexQuadtree) {
            EXPECT_TRUE(IsQuadtreeRecord(root->identifier, "PP02")) << root->identifier;
            EXPECT_GT(leaves, 1);
        }
        EXPECT_GT(actors, 1);
        TsActorFree(root);
    }
    EXPECT_TRUE(s_quits.empty());
}
