// ObjectRename: the rename dialog's rules without its window. The engine identifiers of a world
// object's actor and of the model that actor draws are changed by one of five rules, for the
// object alone or for it and every world object below it; material identifiers are never touched.
//
// Rules, with T the dialog's text and the base the object's own actor identifier or model
// identifier (as the dialog's "based on" says; "no base" when that one is missing):
//   0 rename to:            T (the base is not used)
//   1 insert at start:      T then the base (T alone without a base)
//   2 append at end:        the base then T (T alone without a base)
//   3 replace initial:      the base's first |T| characters overwritten by T; T when T is longer
//                           than the base or there is no base
//   4 replace before ".":   the |T| characters before the base's first "." overwritten by T; T,
//                           "." and what followed the "." when fewer characters stand before it;
//                           nothing at an object without a base or without a ".".
// The new identifier goes to the actor (when actors are renamed) and to the model (when models
// are), so a model can take the name made from its actor's and the other way round. An identifier
// is replaced by a fresh copy under the actor or model it names, the old one freed first when it
// is that object's own. Names are not checked for uniqueness.
//
// A tree is walked depth first, each object before its children, children in the world object's
// order; in rule 4 an object without a base ends the walk at it (its children are not visited).
#pragma once

#include "platform/MessageBox.h"

#include <optional>
#include <string>

class CWorldObject;

// The dialog's modes, its "based on" choices and its texts.
enum class RenameMode : int {
    RenameTo = 0,
    InsertAtStart = 1,
    AppendAtEnd = 2,
    ReplaceInitial = 3,
    ReplaceBeforeDot = 4,
};
inline constexpr int kRenameBasedOnActor = 0;
inline constexpr int kRenameBasedOnModel = 1;
inline constexpr const char* kWipeIdentifiersQuestion =
    "Are you sure you wish to wipe the identifier(s)?";
inline constexpr const char* kWipeIdentifiersCaption = platform::kCaptionWarning;

// What the dialog's controls hold, with their first values.
struct ObjectRenameValues
{
    std::string text;         // edit 1854
    int applyToHierarchy = 0; // check box 1974
    int mode = 0;             // RenameMode, radio group from 1975
    int basedOn = 0;          // kRenameBasedOnActor or kRenameBasedOnModel
    int renameActors = 1;     // check box 2048
    int renameModels = 1;     // check box 1603
};

// [SECTION] The string rules

std::string PrefixIdentifierString(const std::string& base, const std::string& text);
std::string AppendIdentifierString(const std::string& base, const std::string& text);
std::string OverwriteIdentifierStart(const std::string& base, const std::string& text);
// Rule 4 on a base; none when the base holds no ".".
std::optional<std::string> ReplaceBeforeDot(const std::string& base, const std::string& text);

// *identifier becomes a copy of text under owner (an actor or a model); the old string is freed
// when it is owner's own block. text may be empty (the identifier is then present and empty).
void ReplaceIdentifierString(void* owner, char** identifier, const std::string& text);

// [SECTION] One object

// The object's base for the values: a copy of its actor's or its model's identifier; none when
// that is missing.
std::optional<std::string> RenameBaseIdentifier(const CWorldObject* object, int basedOn);
// The new identifier the mode makes of the base; none when rule 4 changes nothing.
std::optional<std::string> NewRenameIdentifier(RenameMode mode,
                                               const std::optional<std::string>& base,
                                               const std::string& text);

enum class RenameResult {
    Renamed,  // the new identifier was given (to whatever the values say)
    NoBase,   // rule 4 found no base: nothing changed
    Unchanged // rule 4 found no ".": nothing changed
};
// Applies the values' mode to the object alone.
RenameResult RenameObject(CWorldObject* object, const ObjectRenameValues& values);

// [SECTION] Trees (each applies its own rule whatever values.mode says)

void RenameTree(CWorldObject* object, const ObjectRenameValues& values);
void PrefixTree(CWorldObject* object, const ObjectRenameValues& values);
void AppendTree(CWorldObject* object, const ObjectRenameValues& values);
void OverwriteStartTree(CWorldObject* object, const ObjectRenameValues& values);
void ReplaceBeforeDotTree(CWorldObject* object, const ObjectRenameValues& values);

// [SECTION] OK

enum class RenameOutcome {
    Close,   // the dialog ends with OK
    StayOpen // the dialog stays open, nothing was changed
};
// The dialog's OK after its controls were read: rule 0 with an empty text first asks the wipe
// question (Yes and No, through the message box facade) and stays open on any answer but Yes; the
// mode is applied to the object, or to its tree with the hierarchy flag; rule 4 on a single object
// without a base stays open. Everything else closes, also when rule 4 found no ".".
RenameOutcome ApplyObjectRename(CWorldObject* object, const ObjectRenameValues& values);
