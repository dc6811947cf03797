// A view of the document that keeps every hint it hears, with its sender; for a selection hint
// also its kind and its set's kind and size, read while the hint is live.
#pragma once

#include "app/document/DocumentView.h"
#include "app/glue/SelectionSet.h"
#include "app/render/SelectionHint.h"

#include <cstdint>
#include <variant>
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
