// The engine, the drivers, the platform layer and the logic folders never include Qt: only the
// shell and the dialogs do.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// "#include <QWidget>" or "#include <QtCore/QString>"; never a quoted project header.
static bool IsQtInclude(const std::string& line)
{
    // Leading blanks are skipped so indented includes, such as the probe's "  #include <QWidget>",
    // are still caught.
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#')
        return false;
    // Blanks between '#' and "include" are allowed too.
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0)
        return false;
    i = line.find_first_not_of(" \t", i + 7);
    // Only angle-bracket names starting with 'Q' go on; a quoted header such as "Quat.h" stops
    // here.
    if (i == std::string::npos || line[i] != '<' || i + 1 >= line.size() || line[i + 1] != 'Q')
        return false;
    const size_t close = line.find('>', i);
    if (close == std::string::npos)
        return false;
    const std::string name = line.substr(i + 1, close - i - 1);
    // A "Qt" prefix with a slash marks a module path such as QtCore/QString, whatever follows.
    if (name.rfind("Qt", 0) == 0 && name.find('/') != std::string::npos)
        return true;
    // Any other name must be letters and digits only, so <QWidget> passes but a name with a dot,
    // such as <Qfoo.h>, does not.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    // The lone name "Q" is rejected.
    return name.size() > 1;
}

static std::vector<std::string> QtIncludesUnder(const fs::path& root)
{
    std::vector<std::string> hits;
    // A folder that does not exist gives no hits instead of an iterator error.
    if (!fs::exists(root))
        return hits;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const std::string ext = entry.path().extension().string();
        // Only C and C++ sources and headers are read.
        if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".c")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            // Each hit carries path, line number and text, so the failure message points straight
            // at the include.
            if (IsQtInclude(line))
                hits.push_back(entry.path().string() + ":" + std::to_string(lineNo) + ": " + line);
        }
    }
    return hits;
}

TEST(Layering, NoQtOutsideShellAndDialogs)
{
    // Folders under TRELLIK_SOURCE_DIR that must hold no Qt include.
    static const char* const kFolders[] = {
        "engine", "drivers", "platform", "app/glue", "app/geometry", "app/render", "app/document",
        "app/gamedata", "app/tools", "app/preprocess", "app/character",
    };
    for (const char* folder : kFolders) {
        SCOPED_TRACE(folder);
        const auto hits = QtIncludesUnder(fs::path(TRELLIK_SOURCE_DIR) / folder);
        for (const auto& hit : hits)
            ADD_FAILURE() << "Qt header in a folder without the GUI: " << hit;
    }
}

// Without this probe a scanner that found nothing would let the layering test pass silently; three
// files hold two Qt includes and one quoted Q header.
TEST(Layering, DetectorFindsQtIncludes)
{
    const fs::path dir = fs::temp_directory_path() / "trellik-layering-probe";
    fs::create_directories(dir);
    {
        std::ofstream(dir / "a.cpp") << "#include <cstdio>\n  #include <QWidget>\n";
        std::ofstream(dir / "b.h") << "#include <QtCore/QString>\n";
        std::ofstream(dir / "c.cpp") << "#include \"Quat.h\"\n";
    }
    const auto hits = QtIncludesUnder(dir);
    // The probe folder is removed before the check, so a failed expectation leaves no files
    // behind.
    fs::remove_all(dir);
    EXPECT_EQ(hits.size(), 2u);
}
