// Starting the editor as a user does: on the sample track named on the command line (what
// `make run` does) every viewport shows the textured track; with no file the document is empty.
// The picture of the main window over the track that the README shows (a road section chosen in
// the overview, the cameras aimed at it) is taken here: set TRELLIK_SCREENSHOT to the file to
// write (`make screenshot` writes docs/screenshot.png).
#include "EditorFixture.h"

#include <QPainter>

using namespace journeys;

namespace {

constexpr uint32_t kViewports[4] = {kViewport1, kViewport2, kViewport4, kViewport8};

} // namespace

TEST_F(EditorTest, StartsOnTheSampleTrackWithTheTrackTexturedInFourViewports)
{
    const fs::path track = Sample("track") / "TRACK.KDF";
    Start({track.string()});

    // The set opened without a word to the user and is the document's one object, selected.
    EXPECT_TRUE(ui->MessageBox().Calls().empty());
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
    CWorldObject* object = doc->GetRootWorldObject()->GetChildren().front();
    ASSERT_NE(object->GetActor(), nullptr);
    EXPECT_STREQ(object->GetActor()->identifier, "track");
    EXPECT_EQ(manager->GetPathName(), fs::absolute(track).lexically_normal().string());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("TRACK.KDF[*] - Trellik"));
    EXPECT_FALSE(frame->isWindowModified());
    EXPECT_EQ(engine->GetViewportLayout(), kLayoutQuad);
    EXPECT_TRUE(s_quits.empty());

    // What shows is what the engine drew, and every viewport shows textured faces of the track
    // (the perspective view looks along the ground, so its lower part is empty).
    const QImage shown = GrabView();
    EXPECT_TRUE(EqualsBackBuffer(shown));
    for (uint32_t bit : kViewports) {
        SCOPED_TRACE(bit);
        ASSERT_NE(engine->GetViewportCamera(bit, nullptr), nullptr);
        EXPECT_GT(DistinctColours(ViewportPart(shown, bit)), 40);
        EXPECT_GE(TexturedShare(bit), 0.2);
    }
}

TEST_F(EditorTest, StartsWithAnEmptyDocumentWithoutAFile)
{
    Start();
    EXPECT_TRUE(ui->MessageBox().Calls().empty());
    EXPECT_TRUE(doc->GetRootWorldObject()->GetChildren().empty());
    EXPECT_EQ(manager->GetPathName(), "");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Trellik[*]"));
    EXPECT_FALSE(frame->isWindowModified());
    EXPECT_TRUE(EqualsBackBuffer(GrabView()));
}

TEST_F(EditorTest, TheScreenshotShowsTheMainWindowOverTheSampleTrack)
{
    Start({(Sample("track") / "TRACK.KDF").string()});
    // A road section double-clicked in the overview: the cameras aim at it.
    ClickInOverview("road03", true);
    frame->UpdateCommandUI();
    QApplication::processEvents();
    const QImage window = frame->grab().toImage();
    ASSERT_EQ(window.size(), frame->size());
    // The 3D view's part of the picture is the engine's frame.
    const QRect place(view->mapTo(frame, QPoint(0, 0)), view->size());
    EXPECT_TRUE(EqualsBackBuffer(window.copy(place).convertToFormat(QImage::Format_RGB16)));

    const char* wanted = std::getenv("TRELLIK_SCREENSHOT");
    const fs::path path = wanted != nullptr && wanted[0] != '\0'
                              ? fs::path(wanted)
                              : m_dir / "screenshot.png";
    ASSERT_TRUE(window.save(QString::fromStdString(path.string()), "PNG"));
    EXPECT_EQ(QImage(QString::fromStdString(path.string())).size(), window.size());
}

TEST_F(EditorTest, ARelativePathOnTheCommandLineNamesTheSameFileOnEveryStart)
{
    // The user starts the editor twice from one folder (the samples lie beside it), first on the
    // car; opening the car makes its folder the working folder, kept for the next start.
    const fs::path start = fs::current_path();
    Start({"../samples/car/car.kdf"});
    EXPECT_TRUE(ui->MessageBox().Calls().empty());
    EXPECT_TRUE(fs::equivalent(manager->GetPathName(), Sample("car") / "car.kdf"));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), Sample("car")));
    Stop();

    fs::current_path(start);
    Start({"../samples/track/TRACK.KDF"});
    EXPECT_TRUE(ui->MessageBox().Calls().empty());
    EXPECT_TRUE(fs::equivalent(manager->GetPathName(), Sample("track") / "TRACK.KDF"));
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
    EXPECT_STREQ(doc->GetRootWorldObject()->GetChildren().front()->GetActor()->identifier, "track");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), Sample("track")));
}
