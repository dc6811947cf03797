// A save made while a view key is held writes what the user made. The mouse rests over the Top
// view and the Right arrow (or A) is held, so the views draw fast (the objects as edges). Then the
// user saves with F2, Save As (Ctrl+F2), Object > Save object, or the ped export. The written
// actor file keeps every actor's own render style, as the sample has them. The key alone marks
// nothing changed. While the key is held the Top view shows edges. Once the key is let go it shows
// each object in its own style again.
#include "EditorFixture.h"

#include "app/dialogs/TranslateDialog.h"
#include "app/shell/FrameOperations.h"
#include "support/qt/Controls.h"
#include "v1db/v1dbfile_chunks.h"

#include <QLineEdit>
#include <QWidget>

#include <sstream>

using namespace journeys;

namespace {

// A binary chunk's header: its id and its length, 32-bit big-endian each.
constexpr size_t kChunkHeaderBytes = 8;
// The text form's first characters.
constexpr const char* kTextFormStart = "*FILE_INFO";

// The render styles as the text form names them.
const std::pair<const char*, int> kStyleNames[] = {
    {"TS_RSTYLE_DEFAULT", TS_RSTYLE_DEFAULT},
    {"TS_RSTYLE_NONE", TS_RSTYLE_NONE},
    {"TS_RSTYLE_POINTS", TS_RSTYLE_POINTS},
    {"TS_RSTYLE_EDGES", TS_RSTYLE_EDGES},
    {"TS_RSTYLE_FACES", TS_RSTYLE_FACES},
    {"TS_RSTYLE_BOUNDING_POINTS", TS_RSTYLE_BOUNDING_POINTS},
    {"TS_RSTYLE_BOUNDING_EDGES", TS_RSTYLE_BOUNDING_EDGES},
    {"TS_RSTYLE_BOUNDING_FACES", TS_RSTYLE_BOUNDING_FACES},
};

int StyleNamed(const std::string& name)
{
    for (const auto& [text, style] : kStyleNames)
        if (name == text)
            return style;
    ADD_FAILURE() << "no render style " << name;
    return -1;
}

uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; i++)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// The actors of a binary actor file: each ACTOR chunk holds the type byte, the style byte and
// the name.
std::vector<std::string> BinaryActorStyles(const std::string& bytes)
{
    std::vector<std::string> actors;
    size_t at = 0;
    while (bytes.size() - at >= kChunkHeaderBytes) {
        const uint32_t id = BigEndian32(bytes, at);
        const uint32_t length = BigEndian32(bytes, at + 4);
        at += kChunkHeaderBytes;
        if (length > bytes.size() - at) {
            ADD_FAILURE() << "a chunk runs past the end";
            break;
        }
        if (id == V1DB_CHUNK_ACTOR && length >= 2) {
            const std::string name = bytes.substr(at + 2, length - 2);
            actors.push_back(name.substr(0, name.find('\0')) + "=" +
                             std::to_string(static_cast<uint8_t>(bytes[at + 1])));
        }
        at += length;
    }
    return actors;
}

// The actors of an actor file in the text form: an "*ACTOR" chunk's lines name the style
// ("# render_style") and give the name ("# identifier").
std::vector<std::string> TextActorStyles(const std::string& text)
{
    std::vector<std::string> actors;
    bool inActor = false;
    int style = -1;
    for (const std::string& line : Lines(text)) {
        if (line.rfind('*', 0) == 0) {
            inActor = line.rfind("*ACTOR ", 0) == 0;
            style = -1;
            continue;
        }
        if (!inActor)
            continue;
        std::istringstream words(line);
        std::string kind, value;
        words >> kind >> value;
        if (line.find("# render_style") != std::string::npos) {
            style = StyleNamed(value);
        } else if (line.find("# identifier") != std::string::npos) {
            const size_t open = line.find('"'), close = line.find('"', open + 1);
            EXPECT_NE(close, std::string::npos) << line;
            if (close != std::string::npos)
                actors.push_back(line.substr(open + 1, close - open - 1) + "=" +
                                 std::to_string(style));
        }
    }
    return actors;
}

// The actors of an actor file (either form) in file order, each as "name=render style".
std::vector<std::string> ActorStyles(const fs::path& file)
{
    const std::string bytes = ReadFile(file);
    std::vector<std::string> actors =
        bytes.rfind(kTextFormStart, 0) == 0 ? TextActorStyles(bytes) : BinaryActorStyles(bytes);
    EXPECT_FALSE(actors.empty()) << file;
    return actors;
}

// One way of saving, run while the key is held.
struct SaveCase
{
    const char* name;
    const char* sample;  // the sample set the user opens: "car" or "ped"
    bool moveFirst;      // Object > Translate object, 1 along X, before the key
    const char* written; // the actor file the save writes, in the set's folder
    // Runs the save in the set's folder (the test's copy of the sample).
    std::function<void(const fs::path& folder)> save;
};

class FastDrawSaves : public EditorTest
{
protected:
    // Opens the test's own copy of a sample set through File > Open, in a folder of its own, and
    // gives its one top-level object, selected. The set opened before is put away unasked.
    CWorldObject* OpenCopyOf(const std::string& sample, const fs::path& folder)
    {
        fs::create_directories(folder);
        fs::copy(SamplesFolder() / sample, folder, fs::copy_options::recursive);
        doc->SetModifiedFlag(0);
        const size_t boxes = Boxes().size();
        OpenThroughMenu(folder / (sample + ".kdf"));
        EXPECT_EQ(Boxes().size(), boxes) << Boxes().back();
        const std::vector<CWorldObject*>& tops = doc->GetRootWorldObject()->GetChildren();
        EXPECT_EQ(tops.size(), 1u);
        if (tops.size() != 1)
            return nullptr;
        EXPECT_EQ(doc->SelectWorldObject(tops.front()), 1);
        // The cameras take it in (Shift+Space).
        PressKey(Qt::Key_Space, Qt::ShiftModifier);
        EXPECT_FALSE(doc->IsModified());
        return tops.front();
    }

    // Object > Translate object: the selected object moved by 1 along X.
    void TranslateAlongX()
    {
        WhenModal<CTranslateDialog>([](CTranslateDialog* dialog) {
            const int edits[3] = {kTranslateX, kTranslateY, kTranslateZ};
            for (int i = 0; i < 3; i++)
                Control<QLineEdit>(dialog, edits[i])
                    ->setText(i == 0 ? QStringLiteral("1") : QStringLiteral("0"));
            dialog->accept();
        });
        Trigger(kCmdTranslateObjectDialog);
    }

    // The ped export's template below the folder the editor started in.
    static void WritePedTemplate()
    {
        fs::create_directories(fs::current_path() / "Data");
        WriteFile(fs::current_path() / "Data" / "ActivePed.txt", "// Active ped\r\n");
    }

    // A key event for the view (the focus is there), as the keyboard sends a held key: one
    // press, then repeats (a release and a press each, both marked as repeats).
    void SendKey(Qt::Key key, QEvent::Type type, bool repeat)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(view, &event);
        QApplication::processEvents();
    }
    void RepeatKey(Qt::Key key, int times)
    {
        for (int i = 0; i < times; i++) {
            SendKey(key, QEvent::KeyRelease, true);
            SendKey(key, QEvent::KeyPress, true);
        }
    }

    // Every object's actor under the root (the root's too), with its render style now.
    std::map<ts_actor*, int> StylesNow() const
    {
        std::map<ts_actor*, int> styles;
        std::function<void(CWorldObject*)> walk = [&](CWorldObject* o) {
            if (o->GetActor() != nullptr)
                styles[o->GetActor()] = o->GetActor()->render_style;
            for (CWorldObject* child : o->GetChildren())
                walk(child);
        };
        walk(doc->GetRootWorldObject());
        return styles;
    }

    // The Top viewport as the widget shows it after every viewport is rendered with the actors
    // holding styles (each actor's own, or style for all of them when it is given). The actors
    // get their own styles back.
    QImage TopDrawnWith(std::optional<uint8_t> style)
    {
        const std::map<ts_actor*, int> own = StylesNow();
        if (style)
            for (const auto& [actor, kept] : own)
                actor->render_style = *style;
        engine->RenderViews(kViewportsAll);
        const QImage shown = ViewportPart(GrabView(), top);
        for (const auto& [actor, kept] : own)
            actor->render_style = uint8_t(kept);
        return shown;
    }

    // The whole journey for one key and one way of saving.
    void SaveWhileHolding(Qt::Key key, const SaveCase& c, const fs::path& folder)
    {
        CWorldObject* object = OpenCopyOf(c.sample, folder);
        ASSERT_NE(object, nullptr);
        const std::vector<std::string> sampleStyles =
            ActorStyles(SamplesFolder() / c.sample / (std::string(c.sample) + ".act"));
        // The sample's actors are not drawn as edges: a file written with the fast style
        // differs from it.
        for (const std::string& actor : sampleStyles)
            ASSERT_NE(actor.substr(actor.find('=')), "=" + std::to_string(TS_RSTYLE_EDGES));
        if (c.moveFirst) {
            TranslateAlongX();
            ASSERT_TRUE(doc->IsModified());
        }
        const int modified = doc->IsModified();
        const std::vector<CWorldObject*> changed = doc->GetChangedObjects();
        const std::map<ts_actor*, int> own = StylesNow();

        // The mouse over the Top view, the key held: the views draw fast.
        top = ViewportOfKind(kViewTop);
        ASSERT_NE(top, 0u);
        const ts_pixelmap* buffer = engine->GetViewportBuffer(top);
        QTest::mouseMove(view, ViewportOrigin(top) + QPoint(buffer->width / 2, buffer->height / 2));
        ASSERT_EQ(engine->GetActiveViewport(), top);
        view->setFocus();
        QApplication::processEvents();
        SendKey(key, QEvent::KeyPress, false);
        RepeatKey(key, 3);
        ASSERT_TRUE(view->IsFastDrawActive());
        EXPECT_EQ(StylesNow(), own) << "the objects keep their own styles while drawn fast";
        EXPECT_EQ(doc->IsModified(), modified) << "the key alone changes nothing";
        EXPECT_EQ(doc->GetChangedObjects(), changed);

        // Saved while the key is still held.
        const fs::path written = folder / c.written;
        const FileStates before = fs::exists(written) ? AgedFiles({written}) : FileStates();
        c.save(folder);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(fs::exists(written));
        if (!before.empty()) {
            EXPECT_TRUE(Rewritten(before)) << written;
        }
        EXPECT_EQ(ActorStyles(written), sampleStyles) << written;
        EXPECT_EQ(StylesNow(), own);

        // Held on after the save: the Top view shows edges, as before the save.
        RepeatKey(key, 2);
        ASSERT_TRUE(view->IsFastDrawActive());
        const QImage held = ViewportPart(GrabView(), top);
        EXPECT_EQ(StylesNow(), own);
        // Let go: the Top view shows each object in its own style again.
        SendKey(key, QEvent::KeyRelease, false);
        EXPECT_FALSE(view->IsFastDrawActive());
        const QImage released = ViewportPart(GrabView(), top);
        EXPECT_EQ(StylesNow(), own);
        EXPECT_TRUE(held == TopDrawnWith(TS_RSTYLE_EDGES)) << "drawn as edges while held";
        EXPECT_TRUE(released == TopDrawnWith(std::nullopt)) << "drawn in their own styles after";
        EXPECT_FALSE(held == released);
    }

    // Every way of saving while the key is held, each on a copy of its sample of its own.
    void SavesWhileHolding(Qt::Key key)
    {
        Start();
        WritePedTemplate();
        const std::vector<SaveCase> cases = {
            {"File > Save (F2), the car moved first", "car", true, "car.act",
             [this](const fs::path&) {
                 const size_t boxes = Boxes().size();
                 PressKey(Qt::Key_F2);
                 EXPECT_EQ(Boxes().size(), boxes) << Boxes().back();
                 EXPECT_FALSE(doc->IsModified());
             }},
            {"File > Save As (Ctrl+F2)", "car", false, "copy/copy.act",
             [this](const fs::path& folder) {
                 fs::create_directories(folder / "copy");
                 ui->FileDialog().QueueChoice((folder / "copy" / "copy.kdf").string());
                 const size_t boxes = Boxes().size();
                 PressKey(Qt::Key_F2, Qt::ControlModifier);
                 EXPECT_EQ(Boxes().size(), boxes) << Boxes().back();
             }},
            {"Object > Save object", "car", false, "car.act",
             [this](const fs::path&) {
                 ui->MessageBox().QueueAnswer(platform::kIdOk);
                 Trigger(kCmdSaveObject);
                 ASSERT_FALSE(Boxes().empty());
                 EXPECT_EQ(Boxes().back(), "Success|Object saved.");
             }},
            {"Tools > Save ped (the ped export)", "ped", false, "export/walker.act",
             [this](const fs::path& folder) {
                 fs::create_directories(folder / "export");
                 ui->FileDialog().QueueChoice((folder / "export" / "walker.txt").string());
                 const size_t boxes = Boxes().size();
                 Trigger(kCmdSavePed);
                 EXPECT_EQ(Boxes().size(), boxes) << Boxes().back();
             }},
        };
        int run = 0;
        for (const SaveCase& c : cases) {
            SCOPED_TRACE(c.name);
            SaveWhileHolding(key, c, m_dir / "runs" / std::to_string(++run));
        }
        EXPECT_EQ(ui->FileDialog().PendingAnswers(), 0u);
        EXPECT_EQ(ui->MessageBox().PendingAnswers(), 0u);
    }

    uint32_t top = 0;
};

} // namespace

TEST_F(FastDrawSaves, EverySaveWhileTheRightArrowIsHeldKeepsTheActorsOwnStyles)
{
    SavesWhileHolding(Qt::Key_Right);
}

TEST_F(FastDrawSaves, EverySaveWhileAIsHeldKeepsTheActorsOwnStyles)
{
    SavesWhileHolding(Qt::Key_A);
}
