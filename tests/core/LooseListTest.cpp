#include "QzLooseList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using NET::CQzListNode;
using NET::CQzLooseList;
using NET::CQzLooseRingList;

struct Named : CQzListNode {
    explicit Named(char n) : name(n) {}
    char name;
};

char NameOf(const CQzListNode* node) { return static_cast<const Named*>(node)->name; }

// Head-to-tail names; checks that walking back from the tail gives the same nodes.
std::string Walk(const CQzLooseList& list) {
    std::string forward;
    for (const CQzListNode* n = list.GetHead(); n; n = n->GetNext()) forward += NameOf(n);
    std::string backward;
    for (const CQzListNode* n = list.GetTail(); n; n = n->GetPrev())
        backward.insert(backward.begin(), NameOf(n));
    EXPECT_EQ(forward, backward) << "links disagree";
    return forward;
}

struct RemoveStep {
    char node;  // '0' for null, 'X' for a node in no list
    bool result;
    const char* remaining;
};

struct RemoveCase {
    const char* name;
    std::vector<RemoveStep> steps;
};
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class LooseListRemove : public testing::TestWithParam<RemoveCase> {};

TEST_P(LooseListRemove, KeepsTheRestLinked) {
    Named a('A'), b('B'), c('C'), stray('X');
    CQzLooseList list;
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    for (const RemoveStep& step : GetParam().steps) {
        CQzListNode* node = step.node == '0'   ? nullptr
                            : step.node == 'A' ? &a
                            : step.node == 'B' ? static_cast<CQzListNode*>(&b)
                            : step.node == 'C' ? &c
                                               : &stray;
        EXPECT_EQ(list.Remove(node), step.result) << "removing " << step.node;
        EXPECT_EQ(Walk(list), step.remaining) << "after removing " << step.node;
        if (node && step.result) {
            EXPECT_EQ(node->GetNext(), nullptr);
            EXPECT_EQ(node->GetPrev(), nullptr);
        }
    }
    EXPECT_EQ(list.IsEmpty(), list.GetTail() == nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LooseListRemove,
    testing::Values(RemoveCase{"MiddleThenHeadThenTail",
                               {{'B', true, "AC"}, {'A', true, "C"}, {'C', true, ""}}},
                    RemoveCase{"TailFirst", {{'C', true, "AB"}, {'B', true, "A"}}},
                    RemoveCase{"Null", {{'0', false, "ABC"}}},
                    RemoveCase{"NodeInNoList", {{'X', false, "ABC"}}},
                    RemoveCase{"RemovedTwice", {{'B', true, "AC"}, {'B', false, "AC"}}},
                    RemoveCase{"LastNodeTwice",
                               {{'A', true, "BC"}, {'B', true, "C"}, {'C', true, ""}, {'C', false, ""}}}),
    [](const testing::TestParamInfo<RemoveCase>& p) { return p.param.name; });

TEST(LooseList, RemoveOfAnotherListsEndChangesNothing) {
    Named a('A'), b('B'), other('O');
    CQzLooseList list, otherList;
    list.Append(&a);
    list.Append(&b);
    otherList.Append(&other);
    EXPECT_FALSE(list.Remove(&other));
    EXPECT_EQ(Walk(list), "AB");
    EXPECT_EQ(Walk(otherList), "O");
}

TEST(LooseList, EmptyingFromTheTailVisitsEveryNode) {
    CQzLooseList list;
    for (char n : std::string("PQRS")) list.Append(new Named(n));
    std::string deleted;
    while (CQzListNode* tail = list.GetTail()) {
        ASSERT_TRUE(list.Remove(tail));
        deleted += NameOf(tail);
        delete tail;
    }
    EXPECT_EQ(deleted, "SRQP");
    EXPECT_EQ(list.GetHead(), nullptr);
}

TEST(LooseList, DestroyingTheListLeavesItsNodesLinked) {
    Named a('A'), b('B');
    {
        CQzLooseList list;
        list.Append(&a);
        list.Append(&b);
    }
    EXPECT_EQ(a.GetNext(), &b);
    EXPECT_EQ(b.GetPrev(), &a);
}

TEST(LooseRingList, PopsCurrentThenItsNext) {
    Named a('A'), b('B'), c('C');
    CQzLooseRingList ring;
    EXPECT_EQ(ring.Pop(), nullptr);
    ring.Insert(&a);
    ring.Insert(&b);
    ring.Insert(&c);
    EXPECT_EQ(ring.GetCount(), 3);
    std::string order;
    while (CQzListNode* n = ring.Pop()) {
        order += NameOf(n);
        EXPECT_EQ(n->GetNext(), nullptr);
        EXPECT_EQ(n->GetPrev(), nullptr);
    }
    EXPECT_EQ(order, "ABC");
    EXPECT_EQ(ring.GetCount(), 0);
    EXPECT_EQ(ring.GetCurrent(), nullptr);
}

TEST(LooseRingList, PoppingTheOnlyNodeEmptiesTheRing) {
    Named a('A');
    CQzLooseRingList ring;
    ring.Insert(&a);
    EXPECT_EQ(a.GetNext(), &a);
    EXPECT_EQ(ring.Pop(), &a);
    EXPECT_EQ(ring.GetCurrent(), nullptr);
    EXPECT_EQ(ring.GetCount(), 0);
    EXPECT_EQ(ring.Pop(), nullptr);
}

}  // namespace
