// Fixture of the user journeys: the editor as the program starts it (the application object with
// the editor's module table, the window device and the software renderer registered, the main
// window shown offscreen), over copies of the project's samples in a folder of the test's own,
// with settings and the texture cache there too.
// Once the main window is up the scripted message box, file dialog and progress are in force, so
// every box the editor shows is recorded and answered from the test's queue; the application's
// quit requests are recorded, never carried out.
//
// A journey works the editor the way a user does: the main window's actions (triggered, or by
// their keys) and the 3D view's mouse and keys through QTest.
#pragma once

#include "app/document/DocumentManager.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/GlueState.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/shell/3DView.h"
#include "app/shell/BastardDragableTreeCtrl.h"
#include "app/shell/MainFrm.h"
#include "app/shell/OverviewPage.h"
#include "app/shell/ProjectView.h"
#include "app/shell/Trellik.h"
#include "platform/ScriptedUi.h"
#include "support/Arguments.h"
#include "support/BuiltInDevices.h"
#include "support/FileDates.h"
#include "support/ScratchFolders.h"
#include "support/TempDir.h"
#include "tessera.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace journeys {

namespace fs = std::filesystem;

// The project's samples folder.
inline fs::path SamplesFolder()
{
    return fs::path(TRELLIK_SOURCE_DIR) / "samples";
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Every regular file under folder, by its path relative to folder, with its bytes.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = ReadFile(entry.path());
    return files;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

using filedates::AgedFiles;
using filedates::FileStates;
using filedates::Rewritten;
using filedates::Untouched;

// The four files of the set base in folder.
inline std::vector<fs::path> SetFilesOf(const fs::path& folder, const std::string& base,
                                        bool upper = false)
{
    std::vector<fs::path> files;
    for (const char* ext : {".mat", ".dat", ".act", ".kdf"}) {
        std::string name = base + ext;
        if (upper)
            for (char& c : name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
        files.push_back(folder / name);
    }
    return files;
}

// The first node under object (itself included, depth first) whose actor has a model; null when
// none has.
inline CWorldObject* FirstPartWithModel(CWorldObject* object)
{
    if (object->GetActor() != nullptr && object->GetActor()->model != nullptr)
        return object;
    for (CWorldObject* child : object->GetChildren())
        if (CWorldObject* part = FirstPartWithModel(child))
            return part;
    return nullptr;
}

// The engine module as the editor starts and ends it, with the glue's and the render engine's
// process-wide state forgotten around it (every journey runs the engine afresh).
// A drag step: a move with the left button held (QTest's own moves carry no buttons).
inline void DragTo(QWidget* w, QPoint p)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

inline void BeginEngineModule()
{
    RenderEngine::ResetSharedState();
    ResetGlueState();
    RenderEngine::BeginTessera();
}

inline void EndEngineModule()
{
    ResetGlueState();
    RenderEngine::EndTessera();
    RenderEngine::ResetSharedState();
}

class EditorTest : public ::testing::Test
{
protected:
    // The main window's size when a journey starts the editor.
    static constexpr int kWindowWidth = 1280;
    static constexpr int kWindowHeight = 900;

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        RegisterBuiltInDevices();
        m_folders.emplace(m_dir);
        const char* oldCache = std::getenv("XDG_CACHE_HOME");
        m_hadCache = oldCache != nullptr;
        m_oldCache = oldCache != nullptr ? oldCache : "";
        setenv("XDG_CACHE_HOME", (m_dir / "cache").c_str(), 1);
        fs::copy(SamplesFolder(), m_dir / "samples", fs::copy_options::recursive);
        s_quits.clear();
    }

    void TearDown() override
    {
        Stop();
        m_folders.reset();
        if (m_hadCache)
            setenv("XDG_CACHE_HOME", m_oldCache.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
    }

    // [SECTION] Starting and ending the editor

    // Starts the editor as its main() does, with these arguments after the program's name (the
    // splash left out), and puts the scripted facades in force once the window is up. A box shown
    // while the command line's file opens would wait for a user: the start fails the test then.
    void Start(std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.begin(), {"trellik", "--nosplash"});
        m_args = std::make_unique<Arguments>(std::move(arguments));
        app = std::make_unique<CTrellikApp>(
            m_args->count, m_args->pointers.data(),
            WithModuleFunctions(ApplicationModules(), "engine", &BeginEngineModule,
                                &EndEngineModule));
        RenderEngine::SetQuitRequestHandler(&RecordQuit);
        // The application installs its Qt forms for the start: a modal window that comes up while
        // the command line's file opens fails the test and is closed, so nothing waits.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a window waited for the user at start-up: "
                              << modal->windowTitle().toStdString();
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    ADD_FAILURE() << box->text().toStdString();
                modal->close();
            }
        });
        watch.start(20);
        const bool started = app->InitInstance();
        watch.stop();
        ASSERT_TRUE(started);
        ui = std::make_unique<platform::ScriptedUi>();
        ui->SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        // A box the editor keeps for its event loop's first turn is shown from the events below.
        for (int answer : m_startAnswers)
            ui->MessageBox().QueueAnswer(answer);
        m_startAnswers.clear();
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        doc = app->GetDocument();
        manager = app->GetDocumentManager();
        frame->resize(kWindowWidth, kWindowHeight);
        QApplication::setActiveWindow(frame);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        QApplication::processEvents();
        view = frame->Get3DView();
        ASSERT_NE(view, nullptr);
        engine = view->GetRenderEngine();
        ASSERT_NE(engine, nullptr);
        ASSERT_NE(engine->GetBackBuffer(), nullptr);
    }

    // Queues the answer to a box the editor shows once its window is up, as its event loop first
    // runs (the next Start puts it before the scripted box's other answers).
    void AnswerAtStart(int answer) { m_startAnswers.push_back(answer); }

    // Ends the editor as its main() does after the event loop.
    void Stop()
    {
        if (app == nullptr)
            return;
        ui.reset();
        app->ExitInstance();
        app.reset();
        m_args.reset();
        frame = nullptr;
        view = nullptr;
        engine = nullptr;
        doc = nullptr;
        manager = nullptr;
    }

    // [SECTION] Commands and files

    // Runs a command of the main window through its action, as a menu choice or a key does.
    void Trigger(uint32_t id)
    {
        QAction* action = frame->GetCommandAction(id);
        ASSERT_NE(action, nullptr) << "no action for command " << id;
        ASSERT_TRUE(action->isEnabled()) << "command " << id << " is disabled";
        action->trigger();
        QApplication::processEvents();
    }

    // Presses a key in the main window. A window system gives the main window its activation
    // back when a dialog or a menu over it closes; the offscreen one leaves that to the
    // application, so the window is made active first when it is not.
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (!frame->isActiveWindow()) {
            QApplication::setActiveWindow(frame);
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        }
        QTest::keyClick(frame, key, modifiers);
        QApplication::processEvents();
    }

    // Runs act on the next modal window of type T once it is up, from the event loop that window
    // runs: the user's part while a modal dialog waits.
    template <class T> void WhenModal(std::function<void(T*)> act)
    {
        auto* poll = new QTimer(frame);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                act(modal);
            }
        });
        poll->start(5);
    }

    // Clicks (or double-clicks) an object's item in the project pane's overview tree, as the user
    // does: the item is brought into view first.
    void ClickInOverview(const char* name, bool twice = false)
    {
        COverviewPage* overview = frame->GetProjectView()->GetOverviewPage();
        ASSERT_NE(overview, nullptr);
        QTreeWidget* tree = overview->GetTree();
        const QList<QTreeWidgetItem*> found =
            tree->findItems(QString::fromLatin1(name), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name;
        tree->scrollToItem(found.front());
        QApplication::processEvents();
        const QPoint at = tree->visualItemRect(found.front()).center();
        // A double click is a click and then the second press, as the window system sends it.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (twice)
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }

    // Clicks a button of one of the main window's bars, as the user does.
    void ClickBarButton(const QWidget* bar, uint32_t id)
    {
        ASSERT_NE(bar, nullptr);
        auto* button = qobject_cast<QAbstractButton*>(CMainFrame::GetBarControl(bar, id));
        ASSERT_NE(button, nullptr) << "no button " << id;
        ASSERT_TRUE(button->isEnabled()) << "button " << id << " is disabled";
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    // File, Open on path, answered through the file dialog.
    void OpenThroughMenu(const fs::path& path)
    {
        ui->FileDialog().QueueChoice(path.string());
        Trigger(kCmdFileOpen);
    }

    // The sample set folder of the test's copy (car, track, ped).
    fs::path Sample(const std::string& set) const { return m_dir / "samples" / set; }

    // The boxes shown so far, as "caption|text".
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> shown;
        for (const platform::MessageBoxCall& call : ui->MessageBox().Calls())
            shown.push_back(call.caption + "|" + call.text);
        return shown;
    }

    // [SECTION] The 3D view

    // The window point of a viewport's top-left pixel.
    QPoint ViewportOrigin(uint32_t bit) const
    {
        const QSize size = view->size();
        for (int y = 0; y < size.height(); y++)
            for (int x = 0; x < size.width(); x++)
                if ((engine->HitTestViewport(x, y) & kSelectionKindMask) == bit)
                    return QPoint(x, y);
        return QPoint(-1, -1);
    }

    // The window point where a point in actor's space shows in the viewport; nothing when it is
    // behind the camera or the viewport has none.
    std::optional<QPoint> WindowPointOf(ts_actor* actor, const ts_vector3& point, uint32_t bit)
    {
        ts_actor* camera = engine->GetViewportCamera(bit, nullptr);
        const ts_pixelmap* buffer = engine->GetViewportBuffer(bit);
        if (camera == nullptr || buffer == nullptr)
            return std::nullopt;
        ts_matrix4 m;
        TsActorToScreenMatrix4(&m, actor, camera);
        ts_vector4 s;
        const ts_vector3 p = point;
        TsMatrix4ApplyP(&s, &p, &m);
        if (!(s.v[3] > 0))
            return std::nullopt;
        const float ox = buffer->origin_x, oy = buffer->origin_y;
        const float vx = ox + s.v[0] / s.v[3] * ox;
        const float vy = oy - s.v[1] / s.v[3] * oy;
        const QPoint origin = ViewportOrigin(bit);
        return QPoint(origin.x() + int(vx), origin.y() + int(vy));
    }

    // The viewport whose camera is of the kind (kViewTop and the like); 0 when none is.
    uint32_t ViewportOfKind(uint32_t kind) const
    {
        for (uint32_t bit : {kViewport1, kViewport2, kViewport4, kViewport8}) {
            uint32_t shown = 0;
            engine->GetViewportCamera(bit, &shown);
            if (shown == kind)
                return bit;
        }
        return 0;
    }

    // Where the middle of an actor's model shows in a viewport.
    std::optional<QPoint> ModelCentreIn(ts_actor* actor, uint32_t bit)
    {
        if (actor == nullptr || actor->model == nullptr)
            return std::nullopt;
        const ts_bounds3& box = actor->model->bounds;
        ts_vector3 c;
        for (int k = 0; k < 3; k++)
            c.v[k] = (box.min.v[k] + box.max.v[k]) / 2;
        return WindowPointOf(actor, c, bit);
    }

    // A drag with the left button in the 3D view, in ten steps (a move carries the held button;
    // QTest's own moves carry none).
    void DragInView(QPoint from, QPoint to)
    {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 10; step++)
            DragTo(view, from + (to - from) * step / 10);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    }

    // The widget as it shows, in the back buffer's pixel form.
    QImage GrabView() const
    {
        return view->grab().toImage().convertToFormat(QImage::Format_RGB16);
    }

    // Whether the image equals the back buffer pixel for pixel.
    bool EqualsBackBuffer(const QImage& image) const
    {
        const ts_pixelmap* back = engine->GetBackBuffer();
        if (image.width() != back->width || image.height() != back->height)
            return false;
        for (int y = 0; y < back->height; y++)
            if (std::memcmp(image.constScanLine(y),
                            static_cast<const uint8_t*>(back->pixels) +
                                ptrdiff_t(y) * back->row_bytes,
                            size_t(back->width) * 2) != 0)
                return false;
        return true;
    }

    // The part of an image (of the view's size) a viewport covers.
    QImage ViewportPart(const QImage& image, uint32_t bit) const
    {
        const ts_pixelmap* buffer = engine->GetViewportBuffer(bit);
        if (buffer == nullptr)
            return QImage();
        return image.copy(QRect(ViewportOrigin(bit), QSize(buffer->width, buffer->height)));
    }

    // The number of different colours in an image.
    static int DistinctColours(const QImage& image)
    {
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y++)
            for (int x = 0; x < image.width(); x++)
                colours.insert(image.pixel(x, y));
        return int(colours.size());
    }

    // The share of a 5 x 5 grid of points over a viewport where the nearest thing is drawn with
    // a texture (picked as the user's material pen would pick it).
    double TexturedShare(uint32_t bit) const
    {
        const ts_pixelmap* buffer = engine->GetViewportBuffer(bit);
        if (buffer == nullptr)
            return 0;
        int textured = 0;
        for (int i = 0; i < 5; i++)
            for (int j = 0; j < 5; j++) {
                const ts_material* m = engine->PickItemAt(bit, buffer->width * (2 * i + 1) / 10,
                                                          buffer->height * (2 * j + 1) / 10);
                textured += m != nullptr && m->colour_map != nullptr;
            }
        return textured / 25.0;
    }

    static void RecordQuit(int code) { s_quits.push_back(code); }

    TempDir m_dir;
    std::unique_ptr<CTrellikApp> app;
    std::unique_ptr<platform::ScriptedUi> ui;
    CMainFrame* frame = nullptr;
    C3DView* view = nullptr;
    RenderEngine* engine = nullptr;
    CTrellikDoc* doc = nullptr;
    DocumentManager* manager = nullptr;
    inline static std::vector<int> s_quits;

private:
    std::unique_ptr<Arguments> m_args;
    std::vector<int> m_startAnswers;
    std::optional<ScratchFolders> m_folders;
    std::string m_oldCache;
    bool m_hadCache = false;
};

} // namespace journeys
