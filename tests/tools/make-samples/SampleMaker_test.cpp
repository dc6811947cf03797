// The generator: its output equals the committed samples byte for byte, the track scales with the
// faces asked for within the engine's limits, and the generator refuses what it cannot do.
#include "tools/make-samples/SampleMaker.h"

#include "support/TempDir.h"
#include "tessera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSamples = fs::path(TRELLIK_SOURCE_DIR) / "samples";

// Every regular file under root, as paths relative to it, sorted.
std::vector<std::string> FilesUnder(const fs::path& root)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(SampleMaker, RegeneratesTheCommittedSamplesByteForByte)
{
    TempDir dir;
    std::string error;
    std::vector<samples::SetSummary> sets;
    ASSERT_TRUE(samples::MakeSamples(dir.Path().string(), &error, &sets)) << error;

    const std::vector<std::string> made = FilesUnder(dir.Path());
    const std::vector<std::string> committed = FilesUnder(kSamples);
    // A file the generator no longer writes, or one it writes that was never committed, is a
    // difference too ("make samples" writes the folder again).
    EXPECT_EQ(made, committed);
    for (const std::string& file : made) {
        if (std::find(committed.begin(), committed.end(), file) == committed.end())
            continue;
        const std::string ours = TempDir::Read(dir.Path() / file);
        const std::string theirs = TempDir::Read(kSamples / file);
        EXPECT_TRUE(ours == theirs) << file << " differs from the committed sample (" << ours.size()
                                    << " bytes made, " << theirs.size()
                                    << " committed); run \"make samples\" after a deliberate "
                                       "change of a writer or of the generator";
    }

    // Every written file is listed in the summaries, once.
    std::vector<std::string> listed = {"README.md"};
    for (const samples::SetSummary& s : sets)
        listed.insert(listed.end(), s.files.begin(), s.files.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, made);
}

TEST(SampleMaker, TrackFollowsTheFacesAskedFor)
{
    for (int faces : {samples::kMinTrackFaces, 60000}) {
        SCOPED_TRACE(faces);
        TempDir dir;
        std::string error;
        samples::SetSummary set;
        ASSERT_TRUE(samples::MakeTrackSample(dir.Path().string(), faces, &error, &set)) << error;
        EXPECT_GT(set.drawnFaces, faces * 95 / 100);
        EXPECT_LT(set.drawnFaces, faces * 105 / 100);
        EXPECT_TRUE(fs::exists(dir.Path() / "track" / "TRACK.DAT"));
        EXPECT_FALSE(fs::exists(dir.Path() / "car"));
        EXPECT_FALSE(fs::exists(dir.Path() / "README.md"));
    }
}

TEST(SampleMaker, LargestTrackKeepsEveryModelWithinTheEnginesCounts)
{
    TempDir dir;
    std::string error;
    samples::SetSummary set;
    ASSERT_TRUE(
        samples::MakeTrackSample(dir.Path().string(), samples::kMaxTrackFaces, &error, &set))
        << error;
    EXPECT_GT(set.drawnFaces, samples::kMaxTrackFaces * 95 / 100);

    // Reading the models back checks their 16-bit counts and every face's corners.
    ASSERT_EQ(TsBegin(), (uint32_t)TS_RESULT_OK);
    const std::string models = (dir.Path() / "track" / "TRACK.DAT").string();
    uint16_t count = 0;
    ASSERT_EQ(TsModelFileCount(models.c_str(), &count), 0u);
    std::vector<ts_model*> loaded(count);
    EXPECT_EQ(TsModelLoadMany(models.c_str(), loaded.data(), count), count);
    TsEnd();
}

TEST(SampleMaker, RefusesFaceCountsOutsideItsRange)
{
    for (int faces : {0, samples::kMinTrackFaces - 1, samples::kMaxTrackFaces + 1}) {
        SCOPED_TRACE(faces);
        TempDir dir;
        std::string error;
        EXPECT_FALSE(samples::MakeTrackSample(dir.Path().string(), faces, &error));
        EXPECT_NE(error.find("between"), std::string::npos) << error;
        EXPECT_TRUE(fs::is_empty(dir.Path()));
    }
}

TEST(SampleMaker, RefusesToRunInsideARunningEngine)
{
    ASSERT_EQ(TsBegin(), (uint32_t)TS_RESULT_OK);
    TempDir dir;
    std::string error;
    EXPECT_FALSE(samples::MakeSamples(dir.Path().string(), &error));
    EXPECT_NE(error.find("could not be begun"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    // The running engine is left as it was.
    ts_actor* actor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    EXPECT_NE(actor, nullptr);
    TsActorFree(actor);
    TsEnd();
}

TEST(SampleMaker, ReportsAFolderItCannotWrite)
{
    TempDir dir;
    // A file where the output folder should be.
    const fs::path blocked = dir.Write("blocked", "not a folder");
    std::string error;
    EXPECT_FALSE(samples::MakeSamples((blocked / "samples").string(), &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
