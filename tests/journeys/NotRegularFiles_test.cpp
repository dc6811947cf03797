// Names that stand for something other than a regular file, met by a user going through the
// editor: a copy of the sample car whose data file is a fifo or a folder, a texture of the car
// that is a fifo, a project file that is a fifo or a folder, a settings file or its lock that is a
// fifo or a folder at start-up. Nothing waits on a fifo (a watchdog releases one that something
// waits on, and the test fails then); each refusal names the file, the editor runs on and no file
// on disk changes.
#include "EditorFixture.h"

#include "support/FifoWatchdog.h"

using namespace journeys;

namespace {

class NotRegularFiles : public EditorTest
{
protected:
    // A copy of the sample car under odd/<name>, with file replaced by a fifo or a folder.
    fs::path CarWith(const std::string& name, const std::string& file, bool fifo)
    {
        const fs::path to = m_dir / "odd" / name;
        fs::create_directories(to.parent_path());
        fs::copy(Sample("car"), to, fs::copy_options::recursive);
        Replace(to / file, fifo);
        return to;
    }

    static void Replace(const fs::path& file, bool fifo)
    {
        fs::remove(file);
        std::string why;
        ASSERT_TRUE(MakeNotRegular(file, fifo ? NotRegular::Fifo : NotRegular::Folder, &why))
            << why;
    }

    // What is under folder, by relative path: a regular file's bytes, else the kind of thing.
    static std::map<std::string, std::string> Listing(const fs::path& folder)
    {
        std::map<std::string, std::string> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            const fs::file_type type = entry.symlink_status().type();
            found[fs::relative(entry.path(), folder).generic_string()] =
                type == fs::file_type::regular ? "file: " + ReadFile(entry.path())
                                               : "kind " + std::to_string(int(type));
        }
        return found;
    }

    // The boxes shown since the given count, as "caption|text".
    std::vector<std::string> BoxesSince(size_t count) const
    {
        std::vector<std::string> shown = Boxes();
        return std::vector<std::string>(shown.begin() + long(count), shown.end());
    }

    // Whether some box since count names the file as no regular file (by its path, or by its name
    // where it was found from the set's folder).
    bool NamedSince(size_t count, const std::string& file) const
    {
        const std::string named = file + " is not a regular file.";
        for (const std::string& box : BoxesSince(count))
            if (box.find(named) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

TEST_F(NotRegularFiles, ASetFileOrProjectThatIsNoRegularFileIsNamedAndNothingWaits)
{
    struct SetCase
    {
        const char* name;
        const char* file;
        bool fifo;
    };
    static const SetCase kSets[] = {
        {"data file as a fifo", "car.kdf", true},
        {"data file as a folder", "car.kdf", false},
        {"actor file as a fifo", "car.act", true},
        {"a texture as a fifo", "livery.pix", true},
    };
    std::vector<fs::path> fifos;
    std::vector<fs::path> sets;
    for (const SetCase& c : kSets) {
        sets.push_back(CarWith(c.name, c.file, c.fifo));
        if (c.fifo)
            fifos.push_back(sets.back() / c.file);
    }
    const fs::path projectFifo = m_dir / "odd" / "fifo.qvp";
    const fs::path projectFolder = m_dir / "odd" / "folder.qvp";
    Replace(projectFifo, true);
    Replace(projectFolder, false);
    fifos.push_back(projectFifo);
    const std::map<std::string, std::string> disk = Snapshot(m_dir / "odd");
    FifoWatchdog watchdog(fifos);

    Start();
    // Each set opened through File, Open on its data file: the file that is no regular file is
    // named in a box; a locate dialog it brings is cancelled.
    for (size_t i = 0; i < std::size(kSets); i++) {
        const SetCase& c = kSets[i];
        SCOPED_TRACE(c.name);
        const size_t before = Boxes().size();
        ui->SetUnexpectedCallHandler([](const std::string&) {});
        OpenThroughMenu(sets[i] / "car.kdf");
        ui->SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        EXPECT_TRUE(NamedSince(before, c.file)) << testing::PrintToString(BoxesSince(before));
        EXPECT_TRUE(s_quits.empty()) << "the editor runs on";
    }

    // The data file's own box, exactly.
    {
        const size_t before = Boxes().size();
        ui->SetUnexpectedCallHandler([](const std::string&) {});
        OpenThroughMenu(sets[0] / "car.kdf");
        ui->SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        const std::vector<std::string> shown = BoxesSince(before);
        EXPECT_NE(std::find(shown.begin(), shown.end(),
                            "Error!|Error loading data!\n" + (sets[0] / "car.kdf").string() +
                                " is not a regular file."),
                  shown.end())
            << testing::PrintToString(shown);
    }

    // A project file that is a fifo or a folder: refused in its box, with the file named.
    for (const fs::path& project : {projectFifo, projectFolder}) {
        SCOPED_TRACE(project.string());
        ui->FileDialog().QueueChoice(project.string());
        ui->MessageBox().QueueAnswer(platform::kIdOk);
        const size_t before = Boxes().size();
        Trigger(kCmdOpenProject);
        const std::vector<std::string> shown = BoxesSince(before);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].substr(shown[0].find('|') + 1),
                  "The project file could not be read:\n" + project.string() + "\n" +
                      project.string() + " is not a regular file.");
    }

    EXPECT_EQ(Snapshot(m_dir / "odd"), disk) << "nothing on disk was written";
    EXPECT_TRUE(s_quits.empty());
    Stop();
    EXPECT_FALSE(watchdog.Released()) << "the editor waited on a fifo";
}

// A settings file, or the lock beside it, that is a fifo or a folder does not hold the start: the
// editor names it in one box once its window is up, opens the sample car, keeps no settings (no
// write at close goes anywhere, nor says anything) and leaves the fifo or folder as it was.
TEST_F(NotRegularFiles, ASettingsFileThatIsNoRegularFileIsNamedOnceAndLeftAsItWas)
{
    struct SettingsCase
    {
        const char* name;
        const char* file;
        bool fifo;
    };
    static const SettingsCase kCases[] = {
        {"settings file as a fifo", "settings.txt", true},
        {"settings file as a folder", "settings.txt", false},
        {"lock as a fifo", "settings.lock", true},
        {"lock as a folder", "settings.lock", false},
    };
    const fs::path config = m_dir / "config";
    for (const SettingsCase& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(config / "trellik");
        fs::create_directories(config / "trellik");
        const fs::path odd = config / "trellik" / c.file;
        Replace(odd, c.fifo);
        if (!c.fifo)
            WriteFile(odd / "notes.txt", "the user's own file");
        const std::map<std::string, std::string> before = Listing(config);
        FifoWatchdog watchdog(c.fifo ? std::vector<fs::path>{odd} : std::vector<fs::path>{});

        AnswerAtStart(platform::kIdOk);
        Start({(Sample("car") / "car.kdf").string()});
        QApplication::processEvents();
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Warning|The settings file " + odd.string() +
                                                    " is not a regular file.\nSettings will not "
                                                    "be kept this session."});
        EXPECT_EQ(ui->MessageBox().Calls().front().type, platform::kMbOkExclamation);
        ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
        EXPECT_STREQ(doc->GetRootWorldObject()->GetChildren().front()->GetActor()->identifier,
                     "CAR.ACT");
        EXPECT_TRUE(s_quits.empty());

        // The editor ends with the scripted box still in force: a box at close is recorded (and,
        // unanswered, fails the test) instead of waiting.
        app->ExitInstance();
        EXPECT_EQ(Boxes().size(), 1u) << testing::PrintToString(Boxes());
        Stop();
        EXPECT_EQ(Listing(config), before) << "nothing was made, moved or written";
        EXPECT_FALSE(watchdog.Released()) << "the editor waited on the fifo";
    }
}
