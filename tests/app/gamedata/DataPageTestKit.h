// What the data page's tests share: scene objects and a host that stand in for the document, an
// editor that the test fills in place of the user, and the sample car's record.
#pragma once

#include "app/gamedata/DataFile.h"
#include "app/gamedata/DataPageModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace datapage {

// A scene object: an identifier, a record it may carry, a parent and children, and a serial
// number of its own, as the document's objects have (never given again, live while it exists).
struct FakeObject
{
    explicit FakeObject(std::string id) : identifier(std::move(id)), serial(++LastSerial())
    {
        LiveSerials().insert(serial);
    }
    ~FakeObject() { LiveSerials().erase(serial); }
    FakeObject(const FakeObject&) = delete;
    FakeObject& operator=(const FakeObject&) = delete;

    std::string identifier;
    const uint64_t serial;
    std::unique_ptr<CDataObject> record;
    FakeObject* parent = nullptr;
    std::vector<FakeObject*> children;
    bool inScene = true;

    void Adopt(FakeObject& child)
    {
        child.parent = this;
        children.push_back(&child);
    }

    static bool IsLive(uint64_t serial) { return LiveSerials().count(serial) != 0; }

private:
    static uint64_t& LastSerial()
    {
        static uint64_t last = 0;
        return last;
    }
    static std::set<uint64_t>& LiveSerials()
    {
        static std::set<uint64_t> live;
        return live;
    }
};

// The page's handle of an object, made as the document's host makes it.
inline DataPageObject Handle(const FakeObject& object)
{
    return DataPageObject{&object, object.serial};
}

// What happened to the editors, kept apart from them since they free themselves.
struct EditorLog
{
    int finishes = 0;  // Finish(false) calls
    int disposals = 0; // Dispose() calls
    int commits = 0;   // CommitPending() calls
    DataEditorKind lastKind = DataEditorKind::None;
};

class FakeEditor : public DataItemEditor
{
public:
    FakeEditor(DataEditorKind kind, EditorLog& log) : m_kind(kind), m_log(log) {}
    DataEditorKind Kind() const override { return m_kind; }
    void CommitPending() override { ++m_log.commits; }
    int Finish(bool notify) override
    {
        EXPECT_FALSE(notify) << "the page closes without call-back";
        ++m_log.finishes;
        return 1;
    }
    void Dispose() override
    {
        ++m_log.disposals;
        delete this;
    }

private:
    DataEditorKind m_kind;
    EditorLog& m_log;
};

class FakeHost : public DataPageHost
{
public:
    // Nothing is read through a handle until its serial says the very object is alive.
    bool ObjectExists(DataPageObject object) override
    {
        return object.IsSet() && FakeObject::IsLive(object.serial) && Of(object)->inScene;
    }
    CDataObject* RecordOf(DataPageObject object) override
    {
        return ObjectExists(object) ? Of(object)->record.get() : nullptr;
    }
    DataPageObject DataOwnerOf(DataPageObject object) override
    {
        if (!ObjectExists(object))
            return DataPageObject();
        for (const FakeObject* o = Of(object); o != nullptr; o = o->parent)
            if (o->record)
                return Handle(*o);
        return DataPageObject();
    }
    std::vector<std::string> ChildIdentifiers(DataPageObject object, bool includeSelf) override
    {
        if (!ObjectExists(object))
            return {};
        const FakeObject* o = Of(object);
        std::vector<std::string> names;
        for (const FakeObject* child : o->children)
            names.push_back(child->identifier);
        if (includeSelf)
            names.push_back(o->identifier);
        return names;
    }
    DataItemEditor* CreateEditor(const DataEditorRequest& request) override
    {
        requests.push_back(request);
        if (!makeEditors)
            return nullptr;
        auto* editor = new FakeEditor(request.kind, log);
        editor->m_value = request.value;
        log.lastKind = request.kind;
        return editor;
    }
    void RecordModified() override { ++modified; }

    static const FakeObject* Of(DataPageObject object)
    {
        return static_cast<const FakeObject*>(object.address);
    }

    std::vector<DataEditorRequest> requests;
    EditorLog log;
    bool makeEditors = true;
    int modified = 0;
};

inline const std::filesystem::path kSampleCar =
    std::filesystem::path(TRELLIK_SOURCE_DIR) / "samples" / "car" / "car.kdf";

// The sample car's "Car" record, as the document reads it.
inline std::unique_ptr<CDataObject> LoadSampleCar()
{
    CDataFile file;
    if (!file.OpenRead(kSampleCar.string()))
        return nullptr;
    std::unique_ptr<CDataObject> record = file.ReadFile();
    file.Close();
    return record;
}

// The child of node whose text is text, or null.
inline DataTreeNode* Child(const DataTreeNode* node, const std::string& text)
{
    for (const auto& child : node->children)
        if (child->text == text)
            return child.get();
    return nullptr;
}

inline std::vector<std::string> ChildTexts(const DataTreeNode* node)
{
    std::vector<std::string> texts;
    for (const auto& child : node->children)
        texts.push_back(child->text);
    return texts;
}

inline int RowOf(const DataPageModel& page, const std::string& member)
{
    for (size_t i = 0; i < page.Rows().size(); ++i)
        if (page.Rows()[i].text == member)
            return static_cast<int>(i);
    return -1;
}

} // namespace datapage
