// Fixture of the document tests: the engine fixture plus a render engine without a device (its
// selection sets are what the document edits), a document made after it, a view that records
// every hint, and the current folder put back after the test (opening a set changes it).
#pragma once

#include "DocumentEngineFixture.h"

#include "app/document/DocumentView.h"
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// One hint as a view saw it: the code, and for a selection hint its kind and its set's kind.
struct RecordedHint
{
    Hint hint;
    HintObject object;
    uint32_t selectionKind = 0;
    uint32_t setKind = 0;
    uint32_t setCount = 0;
};

class HintRecorder : public DocumentView
{
public:
    void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object) override
    {
        RecordedHint r{hint, object};
        if (auto* const* selection = std::get_if<CSelectionHint*>(&object)) {
            r.selectionKind = (*selection)->GetKind();
            if (const SelectionSet* set = (*selection)->GetSelectionSet()) {
                r.setKind = set->kind;
                r.setCount = set->count;
            }
        }
        senders.push_back(sender);
        hints.push_back(r);
    }
    // The codes heard so far.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const RecordedHint& r : hints)
            codes.push_back(int(r.hint));
        return codes;
    }
    void Clear()
    {
        hints.clear();
        senders.clear();
    }

    std::vector<RecordedHint> hints;
    std::vector<DocumentView*> senders;
};

class DocumentTest : public DocumentEngineTest
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::current_path();
        DocumentEngineTest::SetUp();
        RenderEngine::ResetSharedState();
        InitUndoStack();
        engine = std::make_unique<RenderEngine>();
        doc = std::make_unique<CTrellikDoc>();
        doc->SetRenderEngine(engine.get());
        doc->AddView(&recorder);
    }
    void TearDown() override
    {
        // As the editor ends: the 3D view (and its render engine) goes before the document.
        doc->RemoveView(&recorder);
        doc->SetRenderEngine(nullptr);
        engine.reset();
        doc.reset();
        ExitUndoStack();
        RenderEngine::ResetSharedState();
        DocumentEngineTest::TearDown();
        std::filesystem::current_path(m_folder);
    }

    std::unique_ptr<RenderEngine> engine;
    std::unique_ptr<CTrellikDoc> doc;
    HintRecorder recorder;

private:
    std::filesystem::path m_folder;
};
