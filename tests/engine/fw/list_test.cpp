// The doubly linked list with overlapping sentinels and the singly linked list with back links.
#include "fw_fixture.h"

#include <vector>

// Item starts with its ts_node, so a ts_node* taken from the list can be cast straight back to the
// Item that holds it.
struct Item
{
    ts_node node;
    int id;
};

// The list's null field acts as the tail sentinel, so the forward walk ends on reaching its
// address rather than on a null pointer.
static std::vector<int> Forward(ts_list* list)
{
    std::vector<int> ids;
    for (ts_node* n = list->head; n != (ts_node*)&list->null; n = n->next)
        ids.push_back(((Item*)n)->id);
    return ids;
}

// The list structure itself acts as the head sentinel, so the backward walk along prev ends when
// it reaches the list's own address.
static std::vector<int> Backward(ts_list* list)
{
    std::vector<int> ids;
    for (ts_node* n = list->tail; n != (ts_node*)list; n = n->prev)
        ids.push_back(((Item*)n)->id);
    return ids;
}

// In an empty list, head points at the tail sentinel and tail points at the head sentinel, so
// removing from either end finds only a sentinel and returns null.
TEST(List, EmptyListPointsAtItsOwnSentinels)
{
    ts_list list;
    TsNewList(&list);
    EXPECT_EQ(list.head, (ts_node*)&list.null);
    EXPECT_EQ(list.null, nullptr);
    EXPECT_EQ(list.tail, (ts_node*)&list);
    EXPECT_EQ(TsRemHead(&list), nullptr);
    EXPECT_EQ(TsRemTail(&list), nullptr);
}

TEST(List, AddInsertAndRemoveKeepBothDirectionsLinked)
{
    ts_list list;
    TsNewList(&list);
    // Each node starts zeroed; the list calls below write both links.
    Item a{{}, 1}, b{{}, 2}, c{{}, 3}, d{{}, 4}, e{{}, 5};
    TsAddTail(&list, &b.node);
    TsAddHead(&list, &a.node);
    TsAddTail(&list, &d.node);
    // TsInsert places the new node after the given one, so c goes right behind b.
    TsInsert(&list, &b.node, &c.node);
    TsInsert(&list, (ts_node*)&list, &e.node); // behind the head sentinel: first
    EXPECT_EQ(Forward(&list), (std::vector<int>{5, 1, 2, 3, 4}));
    EXPECT_EQ(Backward(&list), (std::vector<int>{4, 3, 2, 1, 5}));
    EXPECT_EQ(d.node.next->next, nullptr); // the last node's next is the tail sentinel

    // TsRemove takes no list argument, because a node reaches both of its neighbours through its
    // own links.
    EXPECT_EQ(TsRemove(&c.node), &c.node);
    EXPECT_EQ(TsRemHead(&list), &e.node);
    EXPECT_EQ(TsRemTail(&list), &d.node);
    EXPECT_EQ(Forward(&list), (std::vector<int>{1, 2}));
    EXPECT_EQ(Backward(&list), (std::vector<int>{2, 1}));
    EXPECT_EQ(TsRemTail(&list), &b.node);
    EXPECT_EQ(TsRemTail(&list), &a.node);
    // After the last removal the list is back in the same sentinel form that TsNewList gives it.
    EXPECT_EQ(list.head, (ts_node*)&list.null);
    EXPECT_EQ(list.tail, (ts_node*)&list);
}

struct SItem
{
    ts_snode node;
    int id;
};

// Walk also checks the back links: the first node's prev must be &list->first, and every later
// node's prev must be the next field of the node before it.
static std::vector<int> Walk(ts_slist* list)
{
    std::vector<int> ids;
    ts_snode** link = &list->first;
    for (ts_snode* n = list->first; n != nullptr; link = &n->next, n = n->next) {
        EXPECT_EQ(n->prev, link); // every node points back at the word that points at it
        ids.push_back(((SItem*)n)->id);
    }
    return ids;
}

TEST(SList, NodesLeaveInConstantTimeThroughTheirBackLink)
{
    ts_slist list;
    TsSListNew(&list);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(TsSListRemHead(&list), nullptr);
    SItem a{{}, 1}, b{{}, 2}, c{{}, 3}, d{{}, 4};
    TsSListAddHead(&list, &c.node);
    TsSListAddHead(&list, &a.node);
    // TsSListInsert puts the node at the given link word, so passing &a.node.next places b right
    // after a, and &c.node.next places d after c.
    TsSListInsert(&list, &a.node.next, &b.node);
    TsSListInsert(&list, &c.node.next, &d.node);
    EXPECT_EQ(Walk(&list), (std::vector<int>{1, 2, 3, 4}));

    // Removal goes through the node's own prev word, so no search is needed; afterwards both of
    // the node's fields are cleared.
    EXPECT_EQ(TsSListRemove(&c.node), &c.node);
    EXPECT_EQ(c.node.next, nullptr);
    EXPECT_EQ(c.node.prev, nullptr);
    EXPECT_EQ(Walk(&list), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(TsSListRemove(&d.node), &d.node); // the last one
    // RemHead takes the node at first, which is a, and rewires first to b.
    EXPECT_EQ(TsSListRemHead(&list), &a.node);
    EXPECT_EQ(Walk(&list), (std::vector<int>{2}));
    EXPECT_EQ(TsSListRemove(&c.node), &c.node); // in no list: only cleared
    EXPECT_EQ(TsSListRemHead(&list), &b.node);
    // After the last node leaves, first is null again, as it was after TsSListNew.
    EXPECT_EQ(list.first, nullptr);
}
