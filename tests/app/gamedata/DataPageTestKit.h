// What the data page's tests share: scene objects and a host that stand in for the document, an
// editor that the test fills in place of the user, and the sample car's record.
#pragma once

#include "app/gamedata/DataFile.h"
#include "app/gamedata/DataPageModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace datapage {

// A scene object: an identifier, a record it may carry, a parent and children.
struct FakeObject
{
    explicit FakeObject(std::string id) : identifier(std::move(id)) {}

    std::string identifier;
    std::unique_ptr<CDataObject> record;
    FakeObject* parent = nullptr;
    std::vector<FakeObject*> children;
    bool inScene = true;

    void Adopt(FakeObject& child)
    {
        child.parent = this;
        children.push_back(&child);
    }
};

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
    bool ObjectExists(DataPageObject object) override
    {
        return object != nullptr && static_cast<const FakeObject*>(object)->inScene;
    }
    CDataObject* RecordOf(DataPageObject object) override
    {
        return static_cast<const FakeObject*>(object)->record.get();
    }
    DataPageObject DataOwnerOf(DataPageObject object) override
    {
        for (auto* o = static_cast<const FakeObject*>(object); o != nullptr; o = o->parent)
            if (o->record)
                return o;
        return nullptr;
    }
    std::vector<std::string> ChildIdentifiers(DataPageObject object, bool includeSelf) override
    {
        auto* o = static_cast<const FakeObject*>(object);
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
