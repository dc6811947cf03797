// Fixture of the game tools' tests, with and without their window: the engine document with its
// reports recorded, scenes of the editor's own (boxes, named actors, 3D Studio scenes of one
// triangle), an object made the selection as if just opened, and the boxes shown. TearDown fails
// the test on an answer or a file choice queued and never asked for.
#pragma once

#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "support/ActorTrees.h"
#include "support/EngineDocumentFixture.h"
#include "tessera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game_tools_test {

// A 3D Studio mesh of three vertices, its face list to follow.
inline const std::string kTriangleVertices = "Named object: \"Box\"\n"
                                             "Tri-mesh, Vertices: 3 Faces: 1\n"
                                             "Vertex list:\n"
                                             "Vertex 0: X: 0 Y: 0 Z: 0\n"
                                             "Vertex 1: X: 2 Y: 0 Z: 0\n"
                                             "Vertex 2: X: 0 Y: 1 Z: 4\n"
                                             "Face list:\n";
// A 3D Studio scene of one triangle: the worked example of the non-car files.
inline const std::string kTriangleScene =
    kTriangleVertices + "Face 0: A:0 B:1 C:2 AB:1 BC:1 CA:1\n";
// A face naming a vertex the mesh does not have: the scene is refused.
inline const std::string kBrokenScene = kTriangleVertices + "Face 0: A:0 B:1 C:9 AB:1 BC:1 CA:1\n";

inline constexpr const char* kMissingMaterials =
    "Missing materials file.\nMay simply be because the object uses no materials at present.\n"
    "Continue loading...";

class GameToolsTest : public EngineDocumentTest
{
protected:
    GameToolsTest() : EngineDocumentTest(Reports::Recorded) {}

    void TearDown() override
    {
        EngineDocumentTest::TearDown();
        EXPECT_EQ(ui.MessageBox().PendingAnswers(), 0u) << "a queued answer was not asked for";
        EXPECT_EQ(ui.FileDialog().PendingAnswers(), 0u) << "a queued file was not asked for";
    }

    // A box model from min to max (eight corners, two faces), vertices kept; registered when its
    // actor's object is added.
    static ts_model* Box(const char* name, ts_vector3 min, ts_vector3 max)
    {
        return actor_trees::BoxModel(name, min, max);
    }

    // An actor named name under parent (null: a new top-level actor), with the model when given.
    static ts_actor* NewActor(const char* name, ts_actor* parent, ts_model* model = nullptr)
    {
        return actor_trees::NamedActor(name, model, parent);
    }

    // A flat ground 200 wide (x) and 100 deep (z), centred on the origin, as a track is.
    static ts_model* Ground()
    {
        ts_model* ground = TsModelAllocate("ground", 4, 2);
        ground->flags = TS_MODF_UPDATEABLE;
        const float corners[4][2] = {{-100, -50}, {100, -50}, {-100, 50}, {100, 50}};
        for (int i = 0; i < 4; ++i)
            ground->vertices[i].p = ts_vector3{{corners[i][0], 0, corners[i][1]}};
        const uint16_t faces[2][3] = {{0, 1, 3}, {0, 3, 2}};
        for (int f = 0; f < 2; ++f)
            for (int k = 0; k < 3; ++k)
                ground->faces[f].vertices[k] = faces[f][k];
        return ground;
    }

    // Wraps the actor tree in an object under the document's root and selects it.
    CWorldObject* AddSelected(ts_actor* actor)
    {
        EXPECT_EQ(doc->AddActorObject(actor), 1);
        CWorldObject* object = doc->FindWorldObjectByActor(actor);
        EXPECT_NE(object, nullptr);
        doc->SelectWorldObject(object);
        recorder.Clear();
        // The scene a test builds is the document as it was opened: nothing to save yet.
        doc->SetModifiedFlag(0);
        return object;
    }

    // The scene of the track tools: another object, then the track over the ground, selected last.
    CWorldObject* AddTrackScene()
    {
        AddSelected(NewActor("OTHER", nullptr));
        return AddSelected(NewActor("TRACK", nullptr, Ground()));
    }

    const std::vector<platform::MessageBoxCall>& Boxes() { return ui.MessageBox().Calls(); }

    // The boxes shown, as "caption: text".
    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const platform::MessageBoxCall& call : Boxes())
            texts.push_back(call.caption + ": " + call.text);
        return texts;
    }

    // The one box a saved track map shows: its transform, 3.2 pixels a unit across, with the
    // world's origin at the image position that begins origin ("\n320.000000, 200.000000, ").
    void ExpectMapTransformShown(const std::string& origin)
    {
        ASSERT_EQ(Boxes().size(), 1u);
        const std::string& text = Boxes()[0].text;
        EXPECT_EQ(Boxes()[0].caption, "Info...");
        EXPECT_EQ(Boxes()[0].type, platform::kMbOk | platform::kMbIconInformation);
        EXPECT_EQ(text.rfind("Map transform:\n\n3.200000, 0.000000, 0.000000\n", 0), 0u) << text;
        EXPECT_NE(text.find(origin), std::string::npos) << text;
    }

    void QueueOk(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            ui.MessageBox().QueueAnswer(platform::kIdOk);
    }
};

} // namespace game_tools_test
