// Engine objects: the default queries that answer from a class's template, the OBJECT class's free
// callback, and the default object container over an object list.
//
// An object list is an OBJECT_LIST block holding a ts_slist; each entry is an OBJECT_LIST_ENTRY
// block under the list: a node followed by the object pointer. The list owns its entries, never
// the objects. Every container function reaches the list through the container's own listQuery,
// so a class may keep its list wherever it likes.
#include "token_private.h"

// The node comes first, so a ts_snode* taken from the list is the entry itself, cast directly by
// FOR_EACH_ENTRY and removeFront.
struct object_list_entry
{
    ts_snode node;
    ts_object* object;
};

// The state of one search with a token-value list (a block of class 128 under the anchor).
struct tokens_match_state
{
    const ts_token_value* original; // the caller's list
    ts_token_value* query;          // a copy of it, overwritten by each object's answers
    // Only n-1 pairs are ever copied in, so the terminator slot keeps the zero it was allocated
    // with.
    int32_t n;                      // pairs in query, terminator included
    // Grows only, and is kept across objects. Being a child of the state, it is freed with it.
    void* extra;                    // room for values that need it (a child of the state), or NULL
    size_t extra_size;
};

// [SECTION] Default object functions

static ts_tv_template* object_template(ts_object* self)
{
    // Each default query below asks the class for its token-value template and hands the template
    // and the object to the matching TsTokenValue function. A missing dispatch or templateQuery
    // gives NULL, which they turn into TS_RESULT_FAIL.
    FW_UCHECK(self != NULL && self->dispatch != NULL && self->dispatch->templateQuery != NULL,
              NULL);
    return self->dispatch->templateQuery(self);
}

uint32_t _M_ts_object_query(ts_object* self, ts_value* pvalue, ts_token token)
{
    ts_tv_template* tpl = object_template(self);
    if (tpl == NULL)
        return TS_RESULT_FAIL;
    // No caller buffer here, unlike queryBuffer.
    return TsTokenValueQuery(pvalue, NULL, 0, token, self, tpl);
}

uint32_t _M_ts_object_queryBuffer(ts_object* self, ts_value* pvalue, void* buffer,
                                  size_t buffer_size, ts_token token)
{
    ts_tv_template* tpl = object_template(self);
    if (tpl == NULL)
        return TS_RESULT_FAIL;
    return TsTokenValueQuery(pvalue, buffer, buffer_size, token, self, tpl);
}

uint32_t _M_ts_object_queryMany(ts_object* self, ts_token_value* tv, void* extra, size_t extra_size,
                                uint32_t* pcount)
{
    ts_tv_template* tpl = object_template(self);
    if (tpl == NULL)
        return TS_RESULT_FAIL;
    return TsTokenValueQueryMany(tv, extra, extra_size, pcount, self, tpl);
}

uint32_t _M_ts_object_queryManySize(ts_object* self, size_t* pextra_size, const ts_token_value* tv)
{
    ts_tv_template* tpl = object_template(self);
    if (tpl == NULL)
        return TS_RESULT_FAIL;
    return TsTokenValueQueryManySize(pextra_size, tv, self, tpl);
}

uint32_t _M_ts_object_queryAll(ts_object* self, ts_token_value* buffer, size_t buffer_size)
{
    ts_tv_template* tpl = object_template(self);
    if (tpl == NULL)
        return TS_RESULT_FAIL;
    return TsTokenValueQueryAll(buffer, buffer_size, self, tpl);
}

uint32_t _M_ts_object_queryAllSize(ts_object* self, size_t* psize)
{
    ts_tv_template* tpl = object_template(self);
    if (tpl == NULL)
        return TS_RESULT_FAIL;
    return TsTokenValueQueryAllSize(psize, self, tpl);
}

// Runs from res_free after the block is marked as being freed and before its child blocks are
// freed, so the class's free still sees them. The class and size arguments are not used.
void TsObjectFree(void* block, uint8_t, size_t)
{
    ts_object* object = (ts_object*)block;
    // A block smaller than a ts_object cannot hold a dispatch pointer, so it is left alone.
    if (object == NULL || TsResSize(block) < sizeof(ts_object))
        return; // too small to be an object
    if (object->dispatch != NULL && object->dispatch->free != NULL)
        object->dispatch->free(object);
}

ts_object_list* TsObjectListAllocate(void* res)
{
    // The list is a child of res and owns its entries as child blocks. Freeing res frees both, but
    // never the objects they point at.
    ts_object_list* list =
        (ts_object_list*)TsResAllocate(res, sizeof(ts_object_list), TS_MEMORY_OBJECT_LIST);
    if (list != NULL)
        TsSListNew(&list->list);
    return list;
}

// [SECTION] Default container functions

static ts_object_list* container_list(ts_object* self)
{
    FW_UCHECK(self != NULL && self->dispatch != NULL, NULL);
    const ts_object_container_dispatch* c = TS_CONTAINER_DISPATCH(self);
    // Without a listQuery there is no list: the container functions answer TS_RESULT_NOT_FOUND,
    // and container_walk answers -1.
    return c->listQuery ? c->listQuery(self) : NULL;
}

// The next entry is read after the body runs, so a body that frees e must leave the loop at once,
// as remove does.
#define FOR_EACH_ENTRY(list, e)                                                                    \
    for (object_list_entry* e = (object_list_entry*)(list)->list.first; e != NULL;                 \
         e = (object_list_entry*)e->node.next)

uint32_t _M_ts_object_container_addFront(ts_object* self, ts_object* object)
{
    ts_object_list* list = container_list(self);
    if (list == NULL)
        return TS_RESULT_NOT_FOUND;
    // The entry is a child of the list block. Adding at the head makes every walk visit the most
    // recently added object first.
    object_list_entry* entry = (object_list_entry*)TsResAllocate(list, sizeof(object_list_entry),
                                                                 TS_MEMORY_OBJECT_LIST_ENTRY);
    if (entry == NULL)
        return TS_RESULT_NO_MEMORY;
    entry->object = object;
    TsSListAddHead(&list->list, &entry->node);
    return TS_RESULT_OK;
}

uint32_t _M_ts_object_container_remove(ts_object* self, ts_object* object)
{
    ts_object_list* list = container_list(self);
    if (list == NULL)
        return TS_RESULT_NOT_FOUND;
    // Only the first entry holding the pointer goes, which is the newest if the object was added
    // twice. The object itself stays allocated.
    FOR_EACH_ENTRY(list, e)
    {
        if (e->object == object) {
            TsSListRemove(&e->node);
            TsResFree(e);
            return TS_RESULT_OK;
        }
    }
    return TS_RESULT_NOT_FOUND;
}

uint32_t _M_ts_object_container_removeFront(ts_object* self, ts_object** pobject)
{
    FW_UCHECK(pobject != NULL, TS_RESULT_FAIL);
    ts_object_list* list = container_list(self);
    if (list == NULL)
        return TS_RESULT_NOT_FOUND;
    // The head is the most recently added object. On an empty list *pobject is set to NULL.
    object_list_entry* e = (object_list_entry*)TsSListRemHead(&list->list);
    if (e == NULL) {
        *pobject = NULL;
        return TS_RESULT_NOT_FOUND;
    }
    *pobject = e->object;
    TsResFree(e);
    return TS_RESULT_OK;
}

// The token argument is not used. The state is a child of fw.res, and query and extra are its
// children, so tokensMatchEnd frees all three at once.
void* _M_ts_object_container_tokensMatchBegin(ts_object*, ts_token, const ts_token_value* tv)
{
    if (tv == NULL)
        return NULL;
    tokens_match_state* state = (tokens_match_state*)TsResAllocate(
        fw.res, sizeof(tokens_match_state), TS_MEMORY_APPLICATION);
    if (state == NULL)
        return NULL;
    int32_t n = 0;
    // Counts pairs up to the zero token. For example, two pairs and a terminator give n=2 and
    // state->n=3, so three slots are allocated and two are copied.
    while (tv[n].t != 0)
        n++;
    state->original = tv;
    state->n = n + 1;
    state->query = (ts_token_value*)TsResAllocate(state, (size_t)state->n * sizeof(ts_token_value),
                                                  TS_MEMORY_APPLICATION);
    if (state->query == NULL) {
        // Freeing the state on failure keeps a failed begin from leaving a block under fw.res.
        TsResFree(state);
        return NULL;
    }
    TsMemCpy(state->query, tv, (size_t)n * sizeof(ts_token_value));
    return state;
}

int _M_ts_object_container_tokensMatch(ts_object*, ts_object* object, void* vstate)
{
    tokens_match_state* state = (tokens_match_state*)vstate;
    // A NULL state, meaning begin failed or was never called, makes every object pass the token
    // test.
    if (state == NULL)
        return 1;
    const ts_object_dispatch* c = object->dispatch;
    size_t need = 0;
    // Asks how much extra room this object's answers need. A missing queryManySize or a failed
    // call counts as needing none.
    if (c->queryManySize == NULL || c->queryManySize(object, &need, state->query) != TS_RESULT_OK)
        need = 0;
    // The old room is freed before the larger one is allocated. If that allocation fails, extra
    // stays NULL with size 0 and the object counts as not matching.
    if (need > state->extra_size) {
        if (state->extra != NULL)
            TsResFree(state->extra);
        state->extra_size = 0;
        state->extra = TsResAllocate(state, need, TS_MEMORY_APPLICATION);
        if (state->extra == NULL)
            return 0;
        state->extra_size = need;
    }
    // Each object answers into a fresh copy of the caller's values: a token it cannot answer
    // keeps the caller's value and so compares equal.
    TsMemCpy(state->query, state->original, (size_t)(state->n - 1) * sizeof(ts_token_value));
    // The count and queryMany's result are ignored; only the comparison decides. object_matches
    // takes nonzero as a match.
    uint32_t count = 0;
    if (c->queryMany != NULL)
        c->queryMany(object, state->query, state->extra, state->extra_size, &count);
    return TsTokenValueCompare(state->original, state->query);
}

void _M_ts_object_container_tokensMatchEnd(ts_object*, void* state)
{
    // Freeing the state frees query and extra with it.
    if (state != NULL)
        TsResFree(state);
}

// Whether the object matches a search's type, pattern and token-value state.
static bool object_matches(ts_object* self, ts_object* object, ts_token type, const char* pattern,
                           const ts_token_value* tv, void* state)
{
    const ts_object_dispatch* c = object->dispatch;
    // A type of 0 accepts any type. A NULL pattern matches every name, but an object without an
    // identifier fails any other pattern. Only objects that pass both tests reach tokensMatch.
    if (type != 0 && (c->type == NULL || c->type(object) != type))
        return false;
    if (!TsNamePatternMatch(pattern, c->identifier ? c->identifier(object) : NULL))
        return false;
    if (tv != NULL) {
        const ts_object_container_dispatch* cc = TS_CONTAINER_DISPATCH(self);
        if (cc->tokensMatch == NULL || !cc->tokensMatch(self, object, state))
            return false;
    }
    return true;
}

// Walks the list calling found(object) for each match; returns the number of matches, or -1
// without a list.
template <typename Found>
static int32_t container_walk(ts_object* self, ts_token type, const char* pattern,
                              const ts_token_value* tv, Found found)
{
    ts_object_list* list = container_list(self);
    if (list == NULL)
        return -1;
    const ts_object_container_dispatch* cc = TS_CONTAINER_DISPATCH(self);
    // The state may be NULL even when tv is given. End is still called with it, and the default
    // End ignores NULL.
    void* state = tv != NULL && cc->tokensMatchBegin ? cc->tokensMatchBegin(self, type, tv) : NULL;
    int32_t n = 0;
    FOR_EACH_ENTRY(list, e)
    {
        // Entries holding a NULL object are skipped and not counted.
        if (e->object != NULL && object_matches(self, e->object, type, pattern, tv, state))
            found(e->object, n++);
    }
    if (cc->tokensMatchEnd)
        cc->tokensMatchEnd(self, state);
    return n;
}

uint32_t _M_ts_object_container_find(ts_object* self, ts_object** pobject, ts_token type,
                                     const char* pattern, const ts_token_value* tv)
{
    FW_UCHECK(pobject != NULL, TS_RESULT_FAIL);
    // Every match overwrites *pobject, so the result is the last match walked, which is the oldest
    // matching object added. *pobject is left untouched when nothing matches.
    int32_t n =
        container_walk(self, type, pattern, tv, [&](ts_object* o, int32_t) { *pobject = o; });
    return n > 0 ? TS_RESULT_OK : TS_RESULT_NOT_FOUND;
}

uint32_t _M_ts_object_container_findMany(ts_object* self, ts_object** objects, int32_t max,
                                         int32_t* pcount, ts_token type, const char* pattern,
                                         const ts_token_value* tv)
{
    // objects may be NULL only when max is 0 or less, which turns the call into a count.
    FW_UCHECK(pcount != NULL && (objects != NULL || max <= 0), TS_RESULT_FAIL);
    // The walk counts past max and stores only the first max matches. For example, five matches
    // with max 3 store three, set *pcount to 5 and return TS_RESULT_TOO_SMALL.
    int32_t n = container_walk(self, type, pattern, tv, [&](ts_object* o, int32_t i) {
        if (i < max)
            objects[i] = o;
    });
    if (n < 0)
        return TS_RESULT_NOT_FOUND;
    *pcount = n;
    return n > max ? TS_RESULT_TOO_SMALL : TS_RESULT_OK;
}

uint32_t _M_ts_object_container_count(ts_object* self, int32_t* pcount, ts_token type,
                                      const char* pattern, const ts_token_value* tv)
{
    FW_UCHECK(pcount != NULL, TS_RESULT_FAIL);
    int32_t n = container_walk(self, type, pattern, tv, [](ts_object*, int32_t) {});
    if (n < 0)
        return TS_RESULT_NOT_FOUND;
    *pcount = n;
    return TS_RESULT_OK;
}

uint32_t TsObjectContainerFree(ts_object* container, ts_token type, const char* pattern,
                               const ts_token_value* tv)
{
    FW_UCHECK(container != NULL && container->dispatch != NULL, TS_RESULT_FAIL);
    const ts_object_container_dispatch* cc = TS_CONTAINER_DISPATCH(container);
    int32_t count = 0;
    uint32_t r = cc->count(container, &count, type, pattern, tv);
    if (r != TS_RESULT_OK)
        return r;
    // An empty match returns before anything is allocated.
    if (count == 0)
        return TS_RESULT_OK;
    ts_object** objects =
        (ts_object**)TsMemCalloc((size_t)count, sizeof(ts_object*), TS_MEMORY_DRIVER);
    if (objects == NULL)
        return TS_RESULT_NO_MEMORY;
    int32_t found = 0;
    // findMany's result is ignored. found may exceed the array when more objects match than were
    // counted, so it is clamped to count.
    cc->findMany(container, objects, count, &found, type, pattern, tv);
    if (found > count)
        found = count;
    for (int32_t i = 0; i < found; i++) {
        // Each object leaves the container before its class's free runs. The results of both calls
        // are not checked, and the function returns OK whatever they do.
        cc->remove(container, objects[i]);
        if (objects[i]->dispatch != NULL && objects[i]->dispatch->free != NULL)
            objects[i]->dispatch->free(objects[i]);
    }
    TsMemFree(objects);
    return TS_RESULT_OK;
}
