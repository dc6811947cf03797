// ObjectRename: the five identifier rules over one world object or a tree of them.
#include "app/tools/ObjectRename.h"

#include "app/document/EngineStrings.h"
#include "app/document/WorldObject.h"
#include "platform/Ui.h"

#include <cassert>
#include <iterator>
#include <vector>

namespace {

using TreeRule = void (*)(CWorldObject*, const ObjectRenameValues&);

// Gives the new identifier to the object's actor and model as the values say.
void Assign(CWorldObject* object, const ObjectRenameValues& values, const std::string& identifier)
{
    // An object without an actor is left alone, yet RenameObject still reports Renamed for it.
    ts_actor* actor = object->GetActor();
    if (actor == nullptr)
        return;
    if (values.renameActors)
        ReplaceIdentifierString(actor, &actor->identifier, identifier);
    // The model is named only when there is one. With both flags set, the actor and the model get
    // the same identifier.
    if (values.renameModels && actor->model != nullptr)
        ReplaceIdentifierString(actor->model, &actor->model->identifier, identifier);
}

// One object under the mode; children after it unless rule 4 found no base.
void WalkTree(CWorldObject* object, const ObjectRenameValues& values, RenameMode mode)
{
    // The copy forces this walk's own mode, whatever values.mode holds. The untouched values go to
    // the children, and each level forces the mode again.
    ObjectRenameValues own = values;
    own.mode = int(mode);
    // Only NoBase stops the descent. Unchanged, where rule 4 finds no ".", still goes on to the
    // children.
    if (RenameObject(object, own) == RenameResult::NoBase)
        return;
    // A copy of the list: renaming never changes it, but the walk must not depend on that.
    const std::vector<CWorldObject*> children = object->GetChildren();
    for (CWorldObject* child : children)
        WalkTree(child, values, mode);
}

} // namespace

// [SECTION] The string rules

std::string PrefixIdentifierString(const std::string& base, const std::string& text)
{
    // Base "wheel" with text "car_" gives "car_wheel".
    return text + base;
}

std::string AppendIdentifierString(const std::string& base, const std::string& text)
{
    return base + text;
}

std::string OverwriteIdentifierStart(const std::string& base, const std::string& text)
{
    // Base "ab" with text "xyz" gives "xyz". Base "wheel.dat" with text "XY" gives "XYeel.dat".
    if (text.size() > base.size())
        return text;
    std::string result = base;
    result.replace(0, text.size(), text);
    return result;
}

std::optional<std::string> ReplaceBeforeDot(const std::string& base, const std::string& text)
{
    // Only the first "." counts. In "a.b.c", the "." after "a" is the one used.
    const size_t dot = base.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    // There are too few characters before the dot for the text, so the text stands in front of the
    // dot. Base "ab.c" with text "xyz" gives "xyz.c".
    if (dot < text.size())
        return text + base.substr(dot);
    std::string result = base;
    // The text.size() characters that end at the dot are overwritten. Base "wheel.dat" with text
    // "XY" has its dot at 5, so characters 3 and 4 become "XY", giving "wheXY.dat".
    result.replace(dot - text.size(), text.size(), text);
    return result;
}

void ReplaceIdentifierString(void* owner, char** identifier, const std::string& text)
{
    *identifier = ReplaceEngineString(owner, *identifier, text.c_str());
}

// [SECTION] One object

std::optional<std::string> RenameBaseIdentifier(const CWorldObject* object, int basedOn)
{
    // A null object, or one without an actor, has no base.
    const ts_actor* actor = object != nullptr ? object->GetActor() : nullptr;
    if (actor == nullptr)
        return std::nullopt;
    // A basedOn value other than actor or model falls through to no base.
    if (basedOn == kRenameBasedOnActor && actor->identifier != nullptr)
        return std::string(actor->identifier);
    if (basedOn == kRenameBasedOnModel && actor->model != nullptr &&
        actor->model->identifier != nullptr)
        return std::string(actor->model->identifier);
    return std::nullopt;
}

std::optional<std::string> NewRenameIdentifier(RenameMode mode,
                                               const std::optional<std::string>& base,
                                               const std::string& text)
{
    switch (mode) {
    case RenameMode::RenameTo:
        return text;
    case RenameMode::InsertAtStart:
        return base ? PrefixIdentifierString(*base, text) : text;
    case RenameMode::AppendAtEnd:
        return base ? AppendIdentifierString(*base, text) : text;
    case RenameMode::ReplaceInitial:
        return base ? OverwriteIdentifierStart(*base, text) : text;
    case RenameMode::ReplaceBeforeDot:
        // Only rule 4 can give no identifier. Every other rule falls back to the text alone when
        // there is no base.
        return base ? ReplaceBeforeDot(*base, text) : std::nullopt;
    }
    // Reached only for a mode value outside RenameMode. RenameObject then reports Unchanged.
    return std::nullopt;
}

RenameResult RenameObject(CWorldObject* object, const ObjectRenameValues& values)
{
    assert(object != nullptr && "RenameObject needs a world object");
    const auto mode = RenameMode(values.mode);
    std::optional<std::string> base;
    // Rule 0 never reads the base, so the lookup is skipped.
    if (mode != RenameMode::RenameTo)
        base = RenameBaseIdentifier(object, values.basedOn);
    // This is kept apart from Unchanged so that the tree walk can stop here and the dialog can
    // stay open.
    if (mode == RenameMode::ReplaceBeforeDot && !base)
        return RenameResult::NoBase;
    const std::optional<std::string> identifier = NewRenameIdentifier(mode, base, values.text);
    if (!identifier)
        return RenameResult::Unchanged;
    Assign(object, values, *identifier);
    return RenameResult::Renamed;
}

// [SECTION] Trees

void RenameTree(CWorldObject* object, const ObjectRenameValues& values)
{
    WalkTree(object, values, RenameMode::RenameTo);
}

void PrefixTree(CWorldObject* object, const ObjectRenameValues& values)
{
    WalkTree(object, values, RenameMode::InsertAtStart);
}

void AppendTree(CWorldObject* object, const ObjectRenameValues& values)
{
    WalkTree(object, values, RenameMode::AppendAtEnd);
}

void OverwriteStartTree(CWorldObject* object, const ObjectRenameValues& values)
{
    WalkTree(object, values, RenameMode::ReplaceInitial);
}

void ReplaceBeforeDotTree(CWorldObject* object, const ObjectRenameValues& values)
{
    WalkTree(object, values, RenameMode::ReplaceBeforeDot);
}

// [SECTION] OK

RenameOutcome ApplyObjectRename(CWorldObject* object, const ObjectRenameValues& values)
{
    assert(object != nullptr && "the rename dialog needs a world object");
    const auto mode = RenameMode(values.mode);
    // An empty text with rule 0 would empty the chosen identifiers. Any answer but Yes returns
    // before anything is changed.
    if (mode == RenameMode::RenameTo && values.text.empty()) {
        const int answer = platform::Ui().messageBox->Show(
            kWipeIdentifiersQuestion, kWipeIdentifiersCaption, platform::kMbYesNoQuestion);
        if (answer != platform::kIdYes)
            return RenameOutcome::StayOpen;
    }
    if (values.applyToHierarchy) {
        // The entries are in RenameMode order, so values.mode from 0 to 4 indexes its own rule.
        static const TreeRule kTreeRules[] = {RenameTree, PrefixTree, AppendTree,
                                              OverwriteStartTree, ReplaceBeforeDotTree};
        // A mode outside 0 to 4 changes nothing and keeps the dialog open.
        if (values.mode < 0 || values.mode >= int(std::size(kTreeRules)))
            return RenameOutcome::StayOpen;
        kTreeRules[values.mode](object, values);
        return RenameOutcome::Close;
    }
    if (values.mode < int(RenameMode::RenameTo) || values.mode > int(RenameMode::ReplaceBeforeDot))
        return RenameOutcome::StayOpen;
    // Only NoBase keeps the dialog open. Unchanged, where no "." was found, still closes it.
    if (RenameObject(object, values) == RenameResult::NoBase)
        return RenameOutcome::StayOpen;
    return RenameOutcome::Close;
}
