// A view of the document that logs every hint it hears: the tests' record of what an operation or
// a command told the views.
#pragma once

#include "app/document/DocumentView.h"
#include "app/glue/SelectionSet.h"
#include "app/render/SelectionHint.h"

#include <cstdint>
#include <variant>
#include <vector>

// The hints the document sends to a view of the test's own, each with its sender, a selection
// hint's kind and set kind, and an object hint's object.
class HintLog : public DocumentView
{
public:
    struct Entry
    {
        Hint hint;
        DocumentView* sender;
        uint32_t selectionKind;
        uint32_t setKind;
        CWorldObject* object;
    };

    void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object) override
    {
        Entry entry{hint, sender, 0, 0, nullptr};
        if (auto* const* s = std::get_if<CSelectionHint*>(&object); s != nullptr && *s != nullptr) {
            entry.selectionKind = (*s)->GetKind();
            if ((*s)->GetSelectionSet() != nullptr)
                entry.setKind = (*s)->GetSelectionSet()->kind & setKindMask;
        }
        if (auto* const* o = std::get_if<CWorldObject*>(&object))
            entry.object = *o;
        entries.push_back(entry);
    }

    int Count(Hint hint) const
    {
        int n = 0;
        for (const Entry& e : entries)
            n += e.hint == hint;
        return n;
    }

    std::vector<Hint> Hints() const
    {
        std::vector<Hint> hints;
        for (const Entry& e : entries)
            hints.push_back(e.hint);
        return hints;
    }

    // The hints as their numeric codes.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Entry& e : entries)
            codes.push_back(int(e.hint));
        return codes;
    }

    void Clear() { entries.clear(); }

    // The bits of a set's kind that setKind keeps: all of them, unless a fixture whose tests
    // compare the low byte alone (kSelectKindMask) says otherwise.
    uint32_t setKindMask = ~uint32_t(0);
    std::vector<Entry> entries;
};
