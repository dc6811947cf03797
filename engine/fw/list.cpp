// Intrusive lists: the doubly linked ts_list with overlapping sentinels, and the singly linked
// ts_slist whose nodes point back at the word that points at them.
//
// The sentinels of a ts_list are not ts_node objects: the node before the first is the list's
// head and NULL words, the node after the last its NULL and tail words. So that the compiler sees
// every link access as what it is, a plain pointer word that may live in a node or in a list,
// links are read and written here through pointers to the words themselves, never as members of a
// ts_node that is not there.
#include "fw_state.h"

// The next and prev words of a node or of a sentinel.
static ts_node** link_next(void* node)
{
    return (ts_node**)node;
}

static ts_node** link_prev(void* node)
{
    return (ts_node**)((char*)node + sizeof(ts_node*));
}

static ts_node* head_sentinel(ts_list* list)
{
    return (ts_node*)&list->head;
}

static ts_node* tail_sentinel(ts_list* list)
{
    return (ts_node*)&list->null;
}

// [SECTION] Doubly linked list

void TsNewList(ts_list* list)
{
    list->head = tail_sentinel(list);
    list->null = NULL;
    list->tail = head_sentinel(list);
}

// Links node between two neighbours that are next to each other.
static void link_between(ts_node* before, ts_node* after, ts_node* node)
{
    *link_next(node) = after;
    *link_prev(node) = before;
    *link_next(before) = node;
    *link_prev(after) = node;
}

void TsAddHead(ts_list* list, ts_node* node)
{
    link_between(head_sentinel(list), list->head, node);
}

void TsAddTail(ts_list* list, ts_node* node)
{
    link_between(list->tail, tail_sentinel(list), node);
}

ts_node* TsRemove(ts_node* node)
{
    ts_node* next = *link_next(node);
    ts_node* prev = *link_prev(node);
    *link_next(prev) = next;
    *link_prev(next) = prev;
    return node;
}

ts_node* TsRemHead(ts_list* list)
{
    if (list->head == tail_sentinel(list))
        return NULL;
    return TsRemove(list->head);
}

ts_node* TsRemTail(ts_list* list)
{
    if (list->tail == head_sentinel(list))
        return NULL;
    return TsRemove(list->tail);
}

void TsInsert(ts_list* /*list*/, ts_node* after, ts_node* node)
{
    link_between(after, *link_next(after), node);
}

// [SECTION] Singly linked list

void TsSListNew(ts_slist* list)
{
    list->first = NULL;
}

void TsSListInsert(ts_slist* /*list*/, ts_snode** link, ts_snode* node)
{
    node->next = *link;
    node->prev = link;
    if (node->next != NULL)
        node->next->prev = &node->next;
    *link = node;
}

void TsSListAddHead(ts_slist* list, ts_snode* node)
{
    TsSListInsert(list, &list->first, node);
}

ts_snode* TsSListRemove(ts_snode* node)
{
    if (node->prev != NULL) {
        *node->prev = node->next;
        if (node->next != NULL)
            node->next->prev = node->prev;
    }
    node->next = NULL;
    node->prev = NULL;
    return node;
}

ts_snode* TsSListRemHead(ts_slist* list)
{
    if (list->first == NULL)
        return NULL;
    return TsSListRemove(list->first);
}
