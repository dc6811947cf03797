// The undo stack: the changes the user makes to actors' placements (and callback steps of
// callers' own), kept so that Undo and Redo can take them back and carry them out again.
//
// One chain of records for the process, linked both ways from the oldest kept to the newest made:
//   oldest ... newest | newest->newer ... redo top
// Done records (carried out and not undone) run from oldest to newest; undone records (the redo
// chain) run from the record after newest up to the redo top. A push carries the record out,
// discards the redo chain and, when the newest record is a step of the same kind on the same actor,
// folds into it instead of linking a new record, so one drag (or several drags of one kind in a
// row) undoes in one step. When every record is undone, newest and oldest are none and the chain
// hangs from the redo top alone.
//
// A change of several actors at once (a drag of the whole scene) is one step of several records:
// records pushed with the same non-zero group (NewUndoGroup) lie next to each other, undo and redo
// take them together, and a step on an actor folds into the record of that actor and operation
// anywhere in the group. A record of group 0 is a step of its own, as above. At most
// kUndoDepthLimit steps are done after any push; the oldest goes whole.
//
// Records come from the stack's own pool of chunks of eight; a record handed out by
// AllocUndoRecord belongs to the stack once pushed and is freed by a later push, the depth limit,
// DropUndoRecordsOfActors or ClearUndoStack. ExitUndoStack releases the pool. The stack keeps
// plain actor pointers: whoever frees actors drops their records first.
#pragma once

#include "tessera.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct UndoRecord;
// A callback step's redo or undo, called with its record.
using UndoCallback = void (*)(UndoRecord* record);

// [SECTION] Record fields
// kind (low four bits).
inline constexpr uint32_t kUndoKindMask = 0xF;
inline constexpr uint32_t kUndoTransformStep = 1;
inline constexpr uint32_t kUndoCallbackStep = 2;
// flags.
inline constexpr uint16_t kUndoSetMode = 0x1;     // carry out: replace the actor's transform
inline constexpr uint16_t kUndoComposeMode = 0x2; // carry out: compose after it, about the centre
inline constexpr uint16_t kUndoOperationMask = 0xF0;
inline constexpr uint16_t kUndoTranslation = 0x10;
inline constexpr uint16_t kUndoRotation = 0x20;
inline constexpr uint16_t kUndoScaling = 0x30;
inline constexpr uint16_t kUndoShearing = 0x40;

// Done steps kept (records of one group are one step).
inline constexpr uint32_t kUndoDepthLimit = 32;
// The description buffer, terminator included.
inline constexpr size_t kUndoDescriptionSize = 256;

struct UndoRecord
{
    uint32_t kind;
    ts_actor* actor;
    uint16_t flags;
    // Transform steps: the resulting transform in set mode, the change in compose mode. Callback
    // steps may keep their own values here.
    ts_transform newTransform;
    // Callback steps: carried out again by redo, taken back by undo.
    UndoCallback redo;
    UndoCallback undo;
    void* context; // callback steps: the caller's
    // Transform steps: the actor's transform before the step, as a matrix transform.
    ts_transform oldTransform;
    // The step the record belongs to: records of one non-zero group are undone and done again
    // together; 0 (as AllocUndoRecord hands it out) is a step of its own.
    uint32_t group;
    UndoRecord* newer;
    UndoRecord* older;
};

// [SECTION] Module
// Starts the stack empty (a second call empties it).
void InitUndoStack();
// Frees every record and the pool.
void ExitUndoStack();

// A record from the pool, not cleared but for its group (0): the caller fills kind, actor, flags
// and the new transform (or the callbacks) and pushes it, or gives it back with FreeUndoRecord.
UndoRecord* AllocUndoRecord();
void FreeUndoRecord(UndoRecord* record);
// A group no record has had yet, for the records of one change of several actors.
uint32_t NewUndoGroup();

// Carries the record out and makes it the newest done record (see the file comment).
void PushUndoRecord(UndoRecord* record);
// Takes the newest done step back (every record of its group); nothing when none is done.
void UndoLastAction();
// Carries the next undone step out again (every record of its group); nothing when none is undone.
void RedoLastAction();

// callback(record, argument) on the done records from newest to oldest until one returns
// non-zero; that value, or 0.
using UndoRecordCallback = int (*)(UndoRecord* record, void* argument);
int ForEachUndoRecord(UndoRecordCallback callback, void* argument);
// The same over the undone records from the one after newest to the redo top; 0 at once when no
// record is done.
int ForEachRedoRecord(UndoRecordCallback callback, void* argument);
// How many records are done.
int CountUndoRecords();

// Frees every record, done and undone.
void ClearUndoStack();
// Frees every record, done or undone, whose actor is one of actors (compared as pointers only),
// keeping the rest of the chain in order. For an actor tree about to be freed.
void DropUndoRecordsOfActors(const std::vector<const ts_actor*>& actors);

// "Translation of 'wheel'" and the like, in a buffer that the next call overwrites; empty for a
// step that is not a transform step; "(unlabelled)" stands for a missing identifier; a long
// identifier is cut so that the text fits the buffer.
const char* DescribeUndoRecord(const UndoRecord* record);

// The forward and backward step of one record.
void ApplyUndoRecord(UndoRecord* record);
void RevertUndoRecord(UndoRecord* record);
