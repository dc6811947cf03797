#include "app/document/UndoStack.h"

#include "app/glue/ActorTransforms.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace {

constexpr size_t kRecordsPerChunk = 8;

struct UndoStackState
{
    std::vector<std::unique_ptr<UndoRecord[]>> chunks;
    UndoRecord* freeList = nullptr; // linked through newer
    UndoRecord* newest = nullptr;
    UndoRecord* oldest = nullptr;
    UndoRecord* redoTop = nullptr;
    uint32_t count = 0;
    uint32_t depthLimit = kUndoDepthLimit;
    // The last group handed out; never reset, so a group kept across a restart stays unique.
    uint32_t lastGroup = 0;
    char description[kUndoDescriptionSize] = {};
};

UndoStackState g_undo;

// The mode bit of ApplyActorTransform that names the record's operation.
uint32_t OperationBit(uint16_t flags)
{
    switch (flags & kUndoOperationMask) {
    case kUndoTranslation:
        return kTransformLockTranslation;
    case kUndoRotation:
        return kTransformLockRotation;
    case kUndoScaling:
        return 0x20;
    case kUndoShearing:
        return 0x40;
    }
    return 0;
}

const char* OperationWord(uint16_t flags)
{
    switch (flags & kUndoOperationMask) {
    case kUndoTranslation:
        return "Translation";
    case kUndoRotation:
        return "Rotation";
    case kUndoScaling:
        return "Scaling";
    case kUndoShearing:
        return "Shearing";
    }
    return "";
}

// The first (oldest) record of the chain through which record is linked.
UndoRecord* FirstOfChain(UndoRecord* record)
{
    while (record != nullptr && record->older != nullptr)
        record = record->older;
    return record;
}

// Every record of the chain, oldest first.
std::vector<UndoRecord*> WholeChain()
{
    std::vector<UndoRecord*> chain;
    UndoRecord* top = g_undo.redoTop != nullptr ? g_undo.redoTop : g_undo.newest;
    for (UndoRecord* r = top; r != nullptr; r = r->older)
        chain.push_back(r);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Whether a record pushed after newest continues its step: both of one non-zero group.
bool SameStep(const UndoRecord* newest, const UndoRecord* record)
{
    return newest != nullptr && record != nullptr && record->group != 0 &&
           newest->group == record->group;
}

// The done steps, from newest to oldest.
uint32_t DoneSteps()
{
    uint32_t steps = 0;
    for (const UndoRecord* r = g_undo.newest; r != nullptr; r = r->older)
        if (!SameStep(r->older, r))
            ++steps;
    return steps;
}

// Frees the oldest done step, every record of it.
void DropOldestStep()
{
    for (;;) {
        UndoRecord* dropped = g_undo.oldest;
        UndoRecord* next = dropped->newer;
        const bool more = next != nullptr && dropped != g_undo.newest && SameStep(dropped, next);
        g_undo.oldest = next;
        g_undo.oldest->older = nullptr;
        FreeUndoRecord(dropped);
        --g_undo.count;
        if (!more)
            return;
    }
}

bool IsDone(const UndoRecord* record)
{
    for (const UndoRecord* r = g_undo.newest; r != nullptr; r = r->older)
        if (r == record)
            return true;
    return false;
}

// Takes a record out of the chain, wherever it is, keeping the marks and the count right.
void Unlink(UndoRecord* r)
{
    if (IsDone(r)) {
        --g_undo.count;
        if (r == g_undo.newest && r == g_undo.oldest) {
            g_undo.newest = nullptr;
            g_undo.oldest = nullptr;
        } else if (r == g_undo.newest) {
            g_undo.newest = r->older;
        } else if (r == g_undo.oldest) {
            g_undo.oldest = r->newer;
        }
    } else if (r == g_undo.redoTop) {
        // The record below the top is still undone unless it is the newest done one.
        UndoRecord* below = r->older;
        g_undo.redoTop = below != nullptr && !IsDone(below) ? below : nullptr;
    }
    if (r->older != nullptr)
        r->older->newer = r->newer;
    if (r->newer != nullptr)
        r->newer->older = r->older;
    r->older = nullptr;
    r->newer = nullptr;
}

} // namespace

// [SECTION] Module

void InitUndoStack()
{
    ExitUndoStack();
}

void ExitUndoStack()
{
    g_undo.chunks.clear();
    g_undo.freeList = nullptr;
    g_undo.newest = nullptr;
    g_undo.oldest = nullptr;
    g_undo.redoTop = nullptr;
    g_undo.count = 0;
    g_undo.depthLimit = kUndoDepthLimit;
    g_undo.description[0] = '\0';
}

UndoRecord* AllocUndoRecord()
{
    if (g_undo.freeList == nullptr) {
        std::unique_ptr<UndoRecord[]> chunk(new UndoRecord[kRecordsPerChunk]);
        for (size_t i = kRecordsPerChunk; i-- > 0;) {
            chunk[i].newer = g_undo.freeList;
            g_undo.freeList = &chunk[i];
        }
        g_undo.chunks.push_back(std::move(chunk));
    }
    UndoRecord* record = g_undo.freeList;
    g_undo.freeList = record->newer;
    record->group = 0;
    return record;
}

void FreeUndoRecord(UndoRecord* record)
{
    if (record == nullptr)
        return;
    record->newer = g_undo.freeList;
    g_undo.freeList = record;
}

uint32_t NewUndoGroup()
{
    if (++g_undo.lastGroup == 0)
        ++g_undo.lastGroup;
    return g_undo.lastGroup;
}

// [SECTION] Steps

void ApplyUndoRecord(UndoRecord* record)
{
    switch (record->kind & kUndoKindMask) {
    case kUndoTransformStep: {
        ts_actor* actor = record->actor;
        record->oldTransform.type = TS_TRANSFORM_MATRIX34;
        TsTransformToTransform(&record->oldTransform, &actor->t);
        const uint32_t operation = OperationBit(record->flags);
        if (record->flags & kUndoSetMode)
            ApplyActorTransform(actor, kTransformSet | operation, &record->newTransform);
        else if (record->flags & kUndoComposeMode)
            ApplyActorTransform(actor, kTransformAboutCentre | kTransformPre | operation,
                                &record->newTransform);
        break;
    }
    case kUndoCallbackStep:
        if (record->redo != nullptr)
            record->redo(record);
        break;
    default:
        break;
    }
}

void RevertUndoRecord(UndoRecord* record)
{
    switch (record->kind & kUndoKindMask) {
    case kUndoTransformStep:
        TsTransformToTransform(&record->actor->t, &record->oldTransform);
        break;
    case kUndoCallbackStep:
        if (record->undo != nullptr)
            record->undo(record);
        break;
    default:
        break;
    }
}

// [SECTION] Push, undo, redo

void PushUndoRecord(UndoRecord* record)
{
    assert(record != nullptr && "PushUndoRecord: no record");
    // 1. The redo chain goes.
    if (g_undo.redoTop != nullptr) {
        UndoRecord* r =
            g_undo.newest != nullptr ? g_undo.newest->newer : FirstOfChain(g_undo.redoTop);
        const UndoRecord* last = g_undo.redoTop;
        while (r != nullptr) {
            UndoRecord* next = r->newer;
            const bool wasLast = r == last;
            FreeUndoRecord(r);
            if (wasLast)
                break;
            r = next;
        }
        if (g_undo.newest != nullptr)
            g_undo.newest->newer = nullptr;
        g_undo.redoTop = nullptr;
    }

    // 2. Carry it out.
    ApplyUndoRecord(record);

    // 3. A step of the same kind on the same actor folds into the newest record, or, in a group,
    // into the record of the actor and operation anywhere in the newest step.
    UndoRecord* newest = g_undo.newest;
    if ((record->kind & kUndoKindMask) == kUndoTransformStep) {
        for (UndoRecord* r = newest; r != nullptr && r->group == record->group; r = r->older) {
            if (r->actor == record->actor && (r->kind & kUndoKindMask) == kUndoTransformStep &&
                (r->flags & kUndoOperationMask) == (record->flags & kUndoOperationMask)) {
                r->flags = uint16_t((r->flags | kUndoSetMode) & ~kUndoComposeMode);
                r->newTransform = record->actor->t;
                FreeUndoRecord(record);
                return;
            }
            if (record->group == 0)
                break;
        }
    }
    const bool newStep = !SameStep(newest, record);

    // 4. Link it as the newest.
    record->older = newest;
    record->newer = nullptr;
    if (newest != nullptr)
        newest->newer = record;
    g_undo.newest = record;
    if (g_undo.oldest == nullptr)
        g_undo.oldest = record;
    ++g_undo.count;

    // 5. The depth limit drops the oldest step (a record of its own, or a whole group).
    if (newStep && g_undo.count > g_undo.depthLimit)
        while (DoneSteps() > g_undo.depthLimit)
            DropOldestStep();
}

namespace {

// Takes the newest done record back.
void UndoNewestRecord()
{
    UndoRecord* newest = g_undo.newest;
    if (g_undo.redoTop == nullptr)
        g_undo.redoTop = newest;
    RevertUndoRecord(newest);
    --g_undo.count;
    if (newest->older != nullptr) {
        g_undo.newest = newest->older;
    } else {
        g_undo.newest = nullptr;
        g_undo.oldest = nullptr;
        g_undo.count = 0;
    }
}

// Carries the next undone record out again.
void RedoNextRecord()
{
    if (g_undo.newest != nullptr) {
        g_undo.newest = g_undo.newest->newer;
    } else {
        g_undo.newest = FirstOfChain(g_undo.redoTop);
        g_undo.oldest = g_undo.newest;
    }
    ApplyUndoRecord(g_undo.newest);
    ++g_undo.count;
    if (g_undo.newest == g_undo.redoTop)
        g_undo.redoTop = nullptr;
}

} // namespace

void UndoLastAction()
{
    if (g_undo.newest == nullptr)
        return;
    // The records of a group are taken back newest first, so each actor ends where the step
    // found it.
    UndoRecord* undone = g_undo.newest;
    UndoNewestRecord();
    while (SameStep(g_undo.newest, undone)) {
        undone = g_undo.newest;
        UndoNewestRecord();
    }
}

void RedoLastAction()
{
    if (g_undo.redoTop == nullptr)
        return;
    RedoNextRecord();
    while (g_undo.redoTop != nullptr && SameStep(g_undo.newest, g_undo.newest->newer))
        RedoNextRecord();
}

// [SECTION] Walks

int ForEachUndoRecord(UndoRecordCallback callback, void* argument)
{
    for (UndoRecord* r = g_undo.newest; r != nullptr; r = r->older)
        if (int result = callback(r, argument))
            return result;
    return 0;
}

int CountUndoRecords()
{
    int n = 0;
    for (const UndoRecord* r = g_undo.newest; r != nullptr; r = r->older)
        ++n;
    return n;
}

int ForEachRedoRecord(UndoRecordCallback callback, void* argument)
{
    if (g_undo.newest == nullptr || g_undo.redoTop == nullptr)
        return 0;
    for (UndoRecord* r = g_undo.newest->newer; r != nullptr; r = r->newer) {
        if (int result = callback(r, argument))
            return result;
        if (r == g_undo.redoTop)
            break;
    }
    return 0;
}

void ClearUndoStack()
{
    for (UndoRecord* r : WholeChain())
        FreeUndoRecord(r);
    g_undo.newest = nullptr;
    g_undo.oldest = nullptr;
    g_undo.redoTop = nullptr;
    g_undo.count = 0;
}

void DropUndoRecordsOfActors(const std::vector<const ts_actor*>& actors)
{
    if (actors.empty())
        return;
    const std::unordered_set<const ts_actor*> set(actors.begin(), actors.end());
    for (UndoRecord* r : WholeChain()) {
        if (set.count(r->actor) != 0) {
            Unlink(r);
            FreeUndoRecord(r);
        }
    }
}

// [SECTION] Description

const char* DescribeUndoRecord(const UndoRecord* record)
{
    char* out = g_undo.description;
    out[0] = '\0';
    if (record == nullptr || (record->kind & kUndoKindMask) != kUndoTransformStep)
        return out;
    const char* name = record->actor != nullptr && record->actor->identifier != nullptr
                           ? record->actor->identifier
                           : "(unlabelled)";
    const int head =
        std::snprintf(out, kUndoDescriptionSize, "%s of '", OperationWord(record->flags));
    // Room for the name, the closing quote and the terminator.
    const size_t room = kUndoDescriptionSize - size_t(head) - 2;
    const size_t length = std::min(std::strlen(name), room);
    std::memcpy(out + head, name, length);
    out[head + length] = '\'';
    out[head + length + 1] = '\0';
    return out;
}
