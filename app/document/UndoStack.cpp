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
    return record;
}

void FreeUndoRecord(UndoRecord* record)
{
    if (record == nullptr)
        return;
    record->newer = g_undo.freeList;
    g_undo.freeList = record;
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

    // 3. A step of the same kind on the same actor folds into the newest record.
    UndoRecord* newest = g_undo.newest;
    if (newest != nullptr && newest->actor == record->actor &&
        (record->kind & kUndoKindMask) == kUndoTransformStep &&
        (newest->kind & kUndoKindMask) == kUndoTransformStep &&
        (newest->flags & kUndoOperationMask) == (record->flags & kUndoOperationMask)) {
        newest->flags = uint16_t((newest->flags | kUndoSetMode) & ~kUndoComposeMode);
        newest->newTransform = record->actor->t;
        FreeUndoRecord(record);
        return;
    }

    // 4. Link it as the newest.
    record->older = newest;
    record->newer = nullptr;
    if (newest != nullptr)
        newest->newer = record;
    g_undo.newest = record;
    if (g_undo.oldest == nullptr)
        g_undo.oldest = record;
    ++g_undo.count;

    // 5. The depth limit drops the oldest.
    if (g_undo.count > g_undo.depthLimit) {
        UndoRecord* dropped = g_undo.oldest;
        g_undo.oldest = dropped->newer;
        g_undo.oldest->older = nullptr;
        FreeUndoRecord(dropped);
        --g_undo.count;
    }
}

void UndoLastAction()
{
    UndoRecord* newest = g_undo.newest;
    if (newest == nullptr)
        return;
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

void RedoLastAction()
{
    if (g_undo.redoTop == nullptr)
        return;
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
