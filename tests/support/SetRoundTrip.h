// The round trip of an object's file set through the document, as File > Open and File > Save
// run it: open the set, save it, open what was saved, save that, open and save once more. For
// every set the editor opens:
// - each save succeeds and shows nothing;
// - every save is the same bytes as the first, file for file: a set settles at its first save,
//   so nothing read is dropped or changed by the next open;
// - the saved sets open, showing no message the first open did not show (paths aside).
// CheckSeveral does the same for a document of two objects: a set opened and another imported
// beside it, each edited or not. The first object is written by every save; the imported one only
// once it holds edits (an unedited one keeps its files, bytes and dates, through the first save),
// and from its first save on, its saves are the same bytes too.
//
// SetRoundTrip begins the engine as the editor does (the window device replaced by the headless
// one, the document the find hooks' target, scripted message boxes that answer as a headless run
// does), and ends it when it goes. The data files' header date is fixed. Each save goes to a
// folder of its own beside a copy of the set's folder (textures and all), so what the set names
// is found again. Used by the document's tests and by the fuzz target of the document; no test
// framework here.
#pragma once

#include "FixedClock.h"
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/DataFile.h"
#include "app/glue/GlueState.h"
#include "app/render/RenderEngine.h"
#include "drivers/memdev.h"
#include "drivers/softrend.h"
#include "platform/ScriptedUi.h"
#include "FileDates.h"
#include "tessera.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace roundtrip {

namespace fs = std::filesystem;

// The extensions of a set's files, in the order the editor saves them.
inline const char* const kSetExtensions[] = {"mat", "dat", "act", "kdf"};

using ::FixedClock;

inline std::string ReadBytes(const fs::path& path)
{
    return filedates::Bytes(path);
}

inline void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline bool SameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The file of the set base.ext in folder, found as the editor finds it (any letter case).
inline std::optional<fs::path> SetFile(const fs::path& folder, const std::string& base,
                                       const std::string& ext)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() &&
            SameNoCase(entry.path().filename().string(), base + "." + ext))
            return entry.path();
    return std::nullopt;
}

// A set's files by extension, with their bytes.
using SetFiles = std::vector<std::pair<std::string, std::string>>;

// Every file of the set in folder.
inline SetFiles SetBytes(const fs::path& folder, const std::string& base)
{
    SetFiles files;
    for (const char* ext : kSetExtensions)
        if (std::optional<fs::path> file = SetFile(folder, base, ext))
            files.emplace_back(ext, ReadBytes(*file));
    return files;
}

// The engine, a render engine on the headless device and the document, as the editor has them.
class SetRoundTrip
{
public:
    // scratch: a folder of the caller's where the settings and the saved sets go.
    explicit SetRoundTrip(const fs::path& scratch) : m_scratch(scratch)
    {
        m_folder = fs::current_path();
        const char* config = std::getenv("TRELLIK_CONFIG_HOME");
        m_hadConfig = config != nullptr;
        m_config = config != nullptr ? config : "";
        fs::create_directories(m_scratch / "config");
        setenv("TRELLIK_CONFIG_HOME", (m_scratch / "config").c_str(), 1);
        // Boxes nobody queued an answer for are answered as a headless run answers them.
        m_ui.SetUnexpectedCallHandler([](const std::string&) {});
        MemoryDeviceRegister();
        SoftRendererRegister();
        RenderEngine::ResetSharedState();
        RenderEngine::SetDeviceSetups("MEMORY", "MEMORY");
        RenderEngine::BeginTessera();
        ResetGlueState();
        InitUndoStack();
        CDataFile::SetClock(FixedClock);
        m_doc = std::make_unique<CTrellikDoc>();
        m_engine = std::make_unique<RenderEngine>();
        m_started = m_engine->StartDevice(nullptr, 320, 240, m_doc.get()) == 1;
        if (m_started) {
            m_engine->SetWorld(m_doc->GetWorldActor());
            m_doc->SetRenderEngine(m_engine.get());
        }
    }

    ~SetRoundTrip()
    {
        m_doc->SetRenderEngine(nullptr);
        if (m_started)
            m_engine->StopDevice();
        m_engine.reset();
        m_doc.reset();
        ExitUndoStack();
        CDataFile::SetClock(nullptr);
        ResetGlueState();
        RenderEngine::EndTessera();
        RenderEngine::ResetSharedState();
        TsImageBuiltinRemove("softrend");
        TsImageBuiltinRemove("MEMORY");
        std::error_code error;
        fs::current_path(m_folder, error);
        if (m_hadConfig)
            setenv("TRELLIK_CONFIG_HOME", m_config.c_str(), 1);
        else
            unsetenv("TRELLIK_CONFIG_HOME");
    }

    SetRoundTrip(const SetRoundTrip&) = delete;
    SetRoundTrip& operator=(const SetRoundTrip&) = delete;

    bool Started() const { return m_started; }
    // The folders the saves of the last Check went to, in order.
    const std::vector<fs::path>& SavedFolders() const { return m_saved; }
    CTrellikDoc& Document() { return *m_doc; }
    platform::ScriptedUi& Ui() { return m_ui; }

    // What a round trip of the set of path (any file of it) found wrong; empty when nothing. A set
    // that does not open has nothing to keep and passes. opened tells whether the first open
    // worked.
    std::string Check(const fs::path& path, bool* opened = nullptr)
    {
        if (opened != nullptr)
            *opened = false;
        const fs::path folder = path.parent_path();
        const std::string base = path.stem().string();
        std::vector<std::string> first;
        if (!Open(path, folder, &first))
            return std::string();
        if (opened != nullptr)
            *opened = true;
        std::vector<fs::path>& saved = m_saved;
        saved.clear();
        for (int round = 1; round <= 3; ++round) {
            fs::path to;
            const std::string wrong = SaveRound(folder, base, round, &to);
            if (!wrong.empty())
                return wrong;
            saved.push_back(to);
            if (round == 3)
                break;
            std::vector<std::string> again;
            if (!Open(to / (base + ".kdf"), to, &again))
                return "the set of save " + std::to_string(round) + " does not open" +
                       Joined(again);
            if (const std::string message = NewMessage(first, again); !message.empty())
                return "opening save " + std::to_string(round) +
                       " showed a new message: " + message;
        }
        const SetFiles initial = SetBytes(saved[0], base);
        for (size_t round = 1; round < saved.size(); ++round) {
            const SetFiles later = SetBytes(saved[round], base);
            const std::string which = "save " + std::to_string(round + 1);
            if (later.size() != initial.size())
                return which + " wrote other files than the first save";
            for (size_t i = 0; i < initial.size(); ++i)
                if (later[i] != initial[i])
                    return which + " differs from the first in the ." + initial[i].first + " file";
        }
        return std::string();
    }

    // The round trip of a document of two objects: the set of first opened, the set of imported
    // (from a copy of its folder, where its saves go) imported beside it, each moved or not.
    // What went wrong; empty when nothing.
    std::string CheckSeveral(const fs::path& first, const fs::path& imported, bool editFirst,
                             bool editImported)
    {
        const fs::path folder = first.parent_path();
        const std::string base = first.stem().string();
        const std::string importBase = imported.stem().string();
        fs::path importFolder = m_scratch / ("import" + std::to_string(++m_saves));
        if (!CopyFolder(imported.parent_path(), importFolder))
            return "the imported set's folder could not be copied";
        std::vector<std::string> first0;
        if (!OpenSeveral(first, importFolder / imported.filename(), folder, importFolder, &first0))
            return "the sets do not open" + Joined(first0);
        if (editFirst)
            Move(m_doc->GetRootWorldObject()->GetChildren()[0]);
        if (editImported)
            Move(m_doc->GetRootWorldObject()->GetChildren()[1]);
        const filedates::FileStates importRead =
            filedates::AgedFiles(SetPaths(importFolder, importBase));

        std::vector<SetFiles> saves, importSaves;
        for (int round = 1; round <= 3; ++round) {
            fs::path to;
            const std::string wrong = SaveRound(folder, base, round, &to);
            if (!wrong.empty())
                return wrong;
            if (m_doc->IsModified())
                return "save " + std::to_string(round) + " left the document changed";
            if (round == 1 && !editImported && !filedates::Untouched(importRead))
                return "the first save wrote the imported set, which held no edit";
            saves.push_back(SetBytes(to, base));
            if (round > 1 || editImported)
                importSaves.push_back(SetBytes(importFolder, importBase));
            if (round == 3)
                break;
            // Opened again, the imported set from a copy of where it was saved; its next save
            // writes it whatever it holds.
            const fs::path again = m_scratch / ("import" + std::to_string(++m_saves));
            if (!CopyFolder(importFolder, again))
                return "the imported set's folder could not be copied";
            importFolder = again;
            std::vector<std::string> messages;
            if (!OpenSeveral(to / (base + ".kdf"), importFolder / imported.filename(), to,
                             importFolder, &messages))
                return "the sets of save " + std::to_string(round) + " do not open" +
                       Joined(messages);
            if (const std::string message = NewMessage(first0, messages); !message.empty())
                return "opening save " + std::to_string(round) +
                       " showed a new message: " + message;
            m_doc->MarkObjectChanged(m_doc->GetRootWorldObject()->GetChildren()[1]);
        }
        for (size_t round = 1; round < saves.size(); ++round)
            if (saves[round] != saves[0])
                return "save " + std::to_string(round + 1) + " of the first object differs";
        for (size_t round = 1; round < importSaves.size(); ++round)
            if (importSaves[round] != importSaves[0])
                return "a later save of the imported object differs from its first";
        return std::string();
    }

private:
    // The first of messages that the first open did not show; "" when there is none.
    static std::string NewMessage(const std::vector<std::string>& first,
                                  const std::vector<std::string>& messages)
    {
        for (const std::string& message : messages)
            if (std::find(first.begin(), first.end(), message) == first.end())
                return message;
        return std::string();
    }

    // File > Save of the document into a new copy of the set's folder (without the set), put in
    // to: what went wrong, empty when nothing did.
    std::string SaveRound(const fs::path& folder, const std::string& base, int round, fs::path* to)
    {
        *to = m_scratch / ("save" + std::to_string(++m_saves));
        if (!CopyWithoutSet(folder, base, *to))
            return "the set's folder could not be copied to " + to->string();
        const size_t before = m_ui.MessageBox().Calls().size();
        if (!m_doc->OnSaveDocument((*to / (base + ".kdf")).string().c_str()))
            return "save " + std::to_string(round) + " failed" + BoxesSince(before);
        if (m_ui.MessageBox().Calls().size() != before)
            return "save " + std::to_string(round) + " showed a message" + BoxesSince(before);
        return std::string();
    }

    // Opens the set first and imports the set imported; their messages as Open keeps them.
    bool OpenSeveral(const fs::path& first, const fs::path& imported, const fs::path& folder,
                     const fs::path& importFolder, std::vector<std::string>* messages)
    {
        if (!Open(first, folder, messages))
            return false;
        const size_t before = m_ui.MessageBox().Calls().size();
        const bool ok = m_doc->LoadObject(imported.string().c_str(), &CWorldObject::LoadObjectFiles,
                                          CTrellikDoc::ObjectSource::Imported) != nullptr;
        KeepMessages(before, importFolder, messages);
        return ok && !m_doc->IsModified();
    }

    // An object's placement moved along X, as a drag moves it.
    void Move(CWorldObject* object)
    {
        ts_actor* actor = object->GetActor();
        ts_matrix34 m;
        TsTransformToMatrix34(&m, &actor->t);
        m.m[3][0] += 0.5f;
        actor->t.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34ToTransform(&actor->t, &m);
        m_doc->MarkActorChanged(actor);
    }

    static std::vector<fs::path> SetPaths(const fs::path& folder, const std::string& base)
    {
        std::vector<fs::path> paths;
        for (const char* ext : kSetExtensions)
            if (std::optional<fs::path> file = SetFile(folder, base, ext))
                paths.push_back(*file);
        return paths;
    }
    static bool CopyFolder(const fs::path& from, const fs::path& to)
    {
        std::error_code error;
        fs::remove_all(to, error);
        fs::copy(from, to, fs::copy_options::recursive, error);
        return !error;
    }

    // Opens the set; its messages, with the folder's path taken out, into messages.
    bool Open(const fs::path& path, const fs::path& folder, std::vector<std::string>* messages)
    {
        const size_t before = m_ui.MessageBox().Calls().size();
        const bool ok = m_doc->OnOpenDocument(path.string().c_str());
        KeepMessages(before, folder, messages);
        return ok;
    }

    // The messages since before, with the folder's path taken out, into messages.
    void KeepMessages(size_t before, const fs::path& folder, std::vector<std::string>* messages)
    {
        const auto& calls = m_ui.MessageBox().Calls();
        const std::string place = fs::absolute(folder).lexically_normal().string();
        for (size_t i = before; i < calls.size(); ++i) {
            std::string text = calls[i].caption + "|" + calls[i].text;
            for (size_t at = text.find(place); at != std::string::npos; at = text.find(place))
                text.replace(at, place.size(), "<folder>");
            messages->push_back(text);
        }
    }

    // A copy of folder (sub-folders too) without the set's own files.
    static bool CopyWithoutSet(const fs::path& folder, const std::string& base, const fs::path& to)
    {
        std::error_code error;
        fs::remove_all(to, error);
        fs::copy(folder, to, fs::copy_options::recursive, error);
        if (error)
            return false;
        for (const char* ext : kSetExtensions)
            if (std::optional<fs::path> file = SetFile(to, base, ext))
                fs::remove(*file, error);
        return true;
    }

    std::string BoxesSince(size_t before)
    {
        std::vector<std::string> texts;
        const auto& calls = m_ui.MessageBox().Calls();
        for (size_t i = before; i < calls.size(); ++i)
            texts.push_back(calls[i].text);
        return Joined(texts);
    }

    static std::string Joined(const std::vector<std::string>& texts)
    {
        std::string all;
        for (const std::string& text : texts)
            all += "\n  " + text;
        return all;
    }

    fs::path m_scratch;
    fs::path m_folder;
    std::string m_config;
    bool m_hadConfig = false;
    platform::ScriptedUi m_ui;
    std::unique_ptr<CTrellikDoc> m_doc;
    std::unique_ptr<RenderEngine> m_engine;
    bool m_started = false;
    int m_saves = 0;
    std::vector<fs::path> m_saved;
};

} // namespace roundtrip
