// The bottom-up and Walker placements at three levels: hand-computed cases,
// golden trees written as data, and invariants on seeded random trees, with
// the plain transcription of ReferencePlacement.h as the reference. Also the
// deep and wide trees that must lay out without exhausting the stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RandomTrees.h"
#include "ReferencePlacement.h"
#include "SizedNode.h"
#include "layout/TreeDraw.h"

namespace vt {
namespace {

using test::RandomTree;
using test::TRandom;
using test::TSizedNode;

std::vector<TTreeDrawNode*> PreOrder(TTreeDrawNode* root) {
  std::vector<TTreeDrawNode*> out;
  std::vector<TTreeDrawNode*> stack{root};
  while (!stack.empty()) {
    TTreeDrawNode* n = stack.back();
    stack.pop_back();
    out.push_back(n);
    std::vector<TTreeDrawNode*> kids;
    for (TTreeDrawNode* c = n->FirstChild(); c; c = c->NextChild()) kids.push_back(c);
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
  return out;
}

// ---------------------------------------------------------------------------
// Golden trees: each node with its extents and its expected in-level position.

struct TGold {
  double left, right;  // LeftWidth, RightWidth (top and bottom are 0.5)
  double x;            // expected XPos
  std::vector<TGold> kids;
};

TGold B(double x, std::vector<TGold> kids = {}) {
  return TGold{0.5, 0.5, x, std::move(kids)};
}
TGold N(double width, double x, std::vector<TGold> kids = {}) {
  return TGold{width / 2, width / 2, x, std::move(kids)};
}
TGold L(double left, double right, double x, std::vector<TGold> kids = {}) {
  return TGold{left, right, x, std::move(kids)};
}

TTreeDrawNode* Build(const TGold& g) {
  auto* node = new TSizedNode(g.left, g.right);
  for (const TGold& k : g.kids) node->AddChild(Build(k));
  return node;
}

void ExpectPositions(TTreeDrawNode* node, const TGold& g, const std::string& path) {
  EXPECT_EQ(node->XPos(), g.x) << path;
  TTreeDrawNode* child = node->FirstChild();
  for (size_t i = 0; i < g.kids.size(); ++i, child = child->NextChild())
    ExpectPositions(child, g.kids[i], path + "/" + std::to_string(i));
}

struct TGoldCase {
  const char* name;
  TTreeDrawMethod method;
  TTreeAlignParents align;
  TGold tree;
  double width;
};

// Test lists show the case by its name, not as raw bytes.
void PrintTo(const TGoldCase& c, std::ostream* os) {
  *os << c.name;
}

class GoldenTrees : public ::testing::TestWithParam<TGoldCase> {};

TEST_P(GoldenTrees, PlaceAsExpected) {
  const TGoldCase& c = GetParam();
  TTreeDrawer d;
  d.SetDrawMethod(c.method);
  d.SetAlignParents(c.align);
  d.SetNodeSeparation(20);
  d.SetLevelSeparation(60);
  d.SetRoot(Build(c.tree));
  ExpectPositions(d.Root(), c.tree, "root");
  EXPECT_EQ(d.Width(), c.width);
  // Placing again without a change gives the same result.
  d.Place();
  ExpectPositions(d.Root(), c.tree, "again");
}

const TGoldCase kGoldCases[] = {
    // Bottom-up.
    {"BottomUpSingle", dmBottomUp, apSubtree, B(0.5), 1},
    {"BottomUpThreeTerminals", dmBottomUp, apSubtree, B(21.5, {B(0.5), B(21.5), B(42.5)}), 43},
    {"BottomUpThreeTerminalsDescendants", dmBottomUp, apDescendants, B(21.5, {B(0.5), B(21.5), B(42.5)}), 43},
    {"BottomUpWideParent", dmBottomUp, apSubtree, N(100, 50, {B(39.5), B(60.5)}), 100},
    {"BottomUpSubtreeCentring", dmBottomUp, apSubtree, B(32, {B(0.5), B(42.5, {B(21.5), B(42.5), B(63.5)})}),
     64},
    {"BottomUpDescendantsCentring", dmBottomUp, apDescendants,
     B(21.5, {B(0.5), B(42.5, {B(21.5), B(42.5), B(63.5)})}), 64},
    {"BottomUpZeroWidthFirstTerminal", dmBottomUp, apSubtree, B(0.5, {L(0, 0, 0), B(0.5)}), 1},
    // Widened A (e = 38) inside a widened root (e = 19): the shifts add up.
    {"BottomUpNestedWidening", dmBottomUp, apSubtree, N(100, 50, {N(60, 39.5, {B(29), B(50)}), B(90)}), 100},
    // A lopsided parent reaching left of the terminals: everything moves
    // right until its box starts at 0.
    {"BottomUpLopsidedParent", dmBottomUp, apSubtree, L(15, 1, 15, {B(4.5), B(25.5)}), 26},
    // Symmetric boxes, none widened: a parent centred between off-centre
    // children (26.75 and 16.25) reaches past the terminals' span 0..43. The
    // extent holds its box, on the right by growing, on the left by moving
    // everything right.
    {"BottomUpDescendantsParentPastTheRight", dmBottomUp, apDescendants,
     N(40, 26.75, {B(11, {B(0.5), B(21.5)}), B(42.5)}), 46.75},
    {"BottomUpDescendantsParentPastTheLeft", dmBottomUp, apDescendants,
     N(40, 20, {B(4.25), B(35.75, {B(25.25), B(46.25)})}), 46.75},
    // Walker.
    {"WalkerSingle", dmWalker, apSubtree, B(0.5), 1},
    {"WalkerThreeTerminals", dmWalker, apSubtree, B(21.5, {B(0.5), B(21.5), B(42.5)}), 43},
    // b1 is first placed after its cousin a2; B's apportion pushes B by 10.5.
    {"WalkerCousinSubtree", dmWalker, apSubtree, B(21.5, {B(11, {B(0.5), B(21.5)}), B(42.5, {B(42.5)})}), 43},
    {"WalkerCousinDescendants", dmWalker, apDescendants,
     B(26.75, {B(11, {B(0.5), B(21.5)}), B(42.5, {B(42.5)})}), 43},
    // B's apportion ends after depth 1: B's subtree is no deeper.
    {"WalkerChainsAroundFamily", dmWalker, apSubtree,
     B(32, {B(0.5, {B(0.5, {B(0.5)})}), B(32, {B(21.5), B(42.5)}), B(63.5, {B(63.5, {B(63.5)})})}), 64},
    // Boxes of their own widths, edge to edge plus one separation.
    {"WalkerSizedSubtree", dmWalker, apSubtree, B(38, {N(40, 20), N(10, 65, {B(54.5), B(75.5)})}), 76},
    {"WalkerSizedDescendants", dmWalker, apDescendants, B(42.5, {N(40, 20), N(10, 65, {B(54.5), B(75.5)})}),
     76},
    // B's push is spread over M, its left neighbour of another family, which
    // moves by half of it.
    {"WalkerSpreadOverCousin", dmWalker, apSubtree,
     B(42.5, {B(32, {B(32, {B(0.5), B(21.5), B(42.5), B(63.5)}), B(58.25)}), B(84.5, {B(84.5, {B(84.5)})})}),
     85},
    {"WalkerSpreadOverSibling", dmWalker, apDescendants,
     B(58.25, {B(32, {B(0.5), B(21.5), B(42.5), B(63.5)}), B(58.25), B(84.5, {B(84.5)})}), 85},
};

INSTANTIATE_TEST_SUITE_P(Layout, GoldenTrees, ::testing::ValuesIn(kGoldCases),
                         [](const ::testing::TestParamInfo<TGoldCase>& info) { return info.param.name; });

TEST(Placement, OrientationEntersThroughTheExtents) {
  // LeftWidth 10, RightWidth 20, TopHeight 3, BottomHeight 4 in Left-Right:
  // Before 4, After 3, Above 10, Below 20.
  for (TTreeDrawMethod method : {dmBottomUp, dmWalker}) {
    TTreeDrawer d;
    d.SetDrawMethod(method);
    d.SetOrientation(oLeftRight);
    d.SetNodeSeparation(20);
    d.SetLevelSeparation(60);
    d.SetRoot(new TSizedNode(10, 20, 3, 4));
    TTreeDrawNode* a = d.Root()->AddChild(new TSizedNode(10, 20, 3, 4));
    TTreeDrawNode* b = d.Root()->AddChild(new TSizedNode(10, 20, 3, 4));
    EXPECT_EQ(a->XPos(), 4.0);
    EXPECT_EQ(b->XPos(), 31.0);
    EXPECT_EQ(d.Root()->XPos(), 17.0);
    EXPECT_EQ(d.Width(), 34.0);
    EXPECT_EQ(d.Root()->YPos(), 10.0);
    EXPECT_EQ(a->YPos(), 70.0);
    EXPECT_EQ(d.Height(), 90.0);
  }
}

TEST(Placement, AlignedTerminalsPlaceBottomUpForEveryMethod) {
  // root(A(A1), B): the terminals A1 and B side by side on the last level.
  for (TTreeDrawMethod method : {dmBottomUp, dmWalker, dmQP}) {
    TTreeDrawer d;
    d.SetDrawMethod(method);
    d.SetAlignTerminals(true);
    d.SetNodeSeparation(20);
    d.SetRoot(new TSizedNode);
    TTreeDrawNode* a = d.Root()->AddChild(new TSizedNode);
    TTreeDrawNode* a1 = a->AddChild(new TSizedNode);
    TTreeDrawNode* b = d.Root()->AddChild(new TSizedNode);
    EXPECT_EQ(a1->XPos(), 0.5);
    EXPECT_EQ(b->XPos(), 21.5);
    EXPECT_EQ(a->XPos(), 0.5);
    EXPECT_EQ(d.Root()->XPos(), 11.0);
    EXPECT_EQ(d.Width(), 22.0);
    // Called directly, the Walker method does the same.
    d.PlaceWalker();
    EXPECT_EQ(b->XPos(), 21.5);
  }
}

// A node that decides for itself whether it is terminal.
class TClaimingNode : public TSizedNode {
 public:
  explicit TClaimingNode(bool terminal) : FTerminal(terminal) {}
  bool IsTerminal() const override { return FTerminal; }

 private:
  bool FTerminal;
};

TEST(Placement, NodesThatClaimTheirOwnKind) {
  // A collapsed node (terminal with children) is placed as a terminal (its
  // children, which no walk reaches, sit on it: see below); a node claiming
  // children it does not have is placed as a terminal too.
  for (TTreeDrawMethod method : {dmBottomUp, dmWalker}) {
    TTreeDrawer d;
    d.SetDrawMethod(method);
    d.SetNodeSeparation(20);
    d.SetRoot(new TSizedNode);
    TTreeDrawNode* collapsed = d.Root()->AddChild(new TClaimingNode(true));
    collapsed->AddChild(new TSizedNode)->AddChild(new TSizedNode);
    TTreeDrawNode* empty = d.Root()->AddChild(new TClaimingNode(false));
    EXPECT_EQ(collapsed->Count(), 0);
    EXPECT_EQ(empty->XPos() - collapsed->XPos(), 21.0);
    EXPECT_EQ(d.Root()->XPos() - collapsed->XPos(), 10.5);
  }
}

TEST(Placement, NodesBelowACollapsedNodeSitOnIt) {
  // No walk reaches them, so they take the collapsed node's place each time:
  // nothing from an earlier placement (or from their construction) moves
  // the rest of the tree, and placing again gives the same positions.
  for (TTreeDrawMethod method : {dmBottomUp, dmWalker})
    for (TTreeAlignParents align : {apSubtree, apDescendants}) {
      SCOPED_TRACE(TreeDrawMethodToString(method) + (align == apSubtree ? " subtree" : " descendants"));
      TTreeDrawer d;
      d.SetDrawMethod(method);
      d.SetAlignParents(align);
      d.SetNodeSeparation(20);
      d.SetRoot(new TSizedNode);
      TTreeDrawNode* a = d.Root()->AddChild(new TSizedNode);
      a->AddChild(new TSizedNode);
      a->AddChild(new TSizedNode);
      TTreeDrawNode* collapsed = d.Root()->AddChild(new TClaimingNode(true));
      TTreeDrawNode* hidden = collapsed->AddChild(new TSizedNode);
      TTreeDrawNode* deeper = hidden->AddChild(new TSizedNode);
      // a's leaves at 0.5 and 21.5, a at 11; the collapsed node after a
      // (Walker) or after a's last leaf (bottom-up); the root over both.
      const bool walker = method == dmWalker;
      const double x = walker ? 32 : 42.5;
      const double root = align == apSubtree ? (walker ? 16.25 : 21.5) : (11 + x) / 2;
      const double width = x + 0.5;
      for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(collapsed->XPos(), x) << round;
        EXPECT_EQ(hidden->XPos(), x) << round;
        EXPECT_EQ(deeper->XPos(), x) << round;
        EXPECT_EQ(d.Root()->XPos(), root) << round;
        EXPECT_EQ(d.Width(), width) << round;
        d.Place();
      }
      // A family to the right has the hidden nodes as its level neighbours.
      TTreeDrawer e;
      e.SetDrawMethod(method);
      e.SetAlignParents(align);
      e.SetNodeSeparation(20);
      e.SetRoot(new TSizedNode);
      e.Root()->AddChild(new TClaimingNode(true))->AddChild(new TSizedNode)->AddChild(new TSizedNode);
      e.Root()->AddChild(new TSizedNode)->AddChild(new TSizedNode)->AddChild(new TSizedNode);
      std::vector<double> first;
      for (TTreeDrawNode* n : PreOrder(e.Root())) first.push_back(n->XPos());
      for (int round = 0; round < 2; ++round) {
        e.Place();
        std::vector<double> again;
        for (TTreeDrawNode* n : PreOrder(e.Root())) again.push_back(n->XPos());
        EXPECT_EQ(again, first) << round;
      }
    }
}

struct TRandomSetup {
  TTreeDrawMethod method;
  TTreeAlignParents align;
  TTreeOrientation orientation;
  double sep;
  bool depthFirst;
};

std::string Describe(const TRandomSetup& s, int seed) {
  return TreeDrawMethodToString(s.method) + (s.align == apSubtree ? " subtree " : " descendants ") +
         TreeOrientationToString(s.orientation) + " sep " + std::to_string(s.sep) +
         (s.depthFirst ? " depth-first" : " breadth-first") + " seed " + std::to_string(seed);
}

std::vector<TRandomSetup> RandomSetups() {
  std::vector<TRandomSetup> out;
  for (TTreeDrawMethod m : {dmWalker, dmBottomUp})
    for (TTreeAlignParents a : {apSubtree, apDescendants})
      for (bool df : {false, true}) {
        out.push_back({m, a, oTopDown, 20, df});
        out.push_back({m, a, oLeftRight, 5, df});
      }
  return out;
}

TEST(Placement, AgreesWithThePlainTranscription) {
  for (const TRandomSetup& s : RandomSetups())
    for (int seed = 1; seed <= 12; ++seed) {
      TRandom rnd(static_cast<uint64_t>(seed));
      TTreeDrawer d;
      d.SetDrawMethod(s.method);
      d.SetAlignParents(s.align);
      d.SetOrientation(s.orientation);
      d.SetNodeSeparation(s.sep);
      d.SetRoot(RandomTree(rnd, 20 + 25 * seed, s.depthFirst));
      const test::TReferencePlacement ref = test::ReferencePlace(d);
      std::vector<TTreeDrawNode*> nodes = PreOrder(d.Root());
      ASSERT_EQ(nodes, ref.nodes);
      EXPECT_EQ(d.Width(), ref.width) << Describe(s, seed);
      int wrong = 0;
      for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]->XPos() != ref.x[i] && wrong++ < 3)
          ADD_FAILURE() << Describe(s, seed) << " node " << i << ": " << nodes[i]->XPos() << " against "
                        << ref.x[i];
    }
}

// What the methods guarantee on any tree: every box inside 0..Width (with
// Walker also reaching it); with Walker, neighbours on a level at least
// NodeSeparation apart; bottom-up, neighbouring terminal siblings exactly
// NodeSeparation apart; and placing again gives identical positions.
TEST(Placement, InvariantsOnRandomTrees) {
  for (const TRandomSetup& s : RandomSetups())
    for (int seed = 100; seed < 103; ++seed) {
      TRandom rnd(static_cast<uint64_t>(seed));
      TTreeDrawer d;
      d.SetDrawMethod(s.method);
      d.SetAlignParents(s.align);
      d.SetOrientation(s.orientation);
      d.SetNodeSeparation(s.sep);
      d.SetRoot(RandomTree(rnd, 1500, s.depthFirst));
      std::vector<TTreeDrawNode*> nodes = PreOrder(d.Root());
      double width = d.Width();
      double eps = 1e-9 * width;
      double lo = width, hi = 0;
      for (TTreeDrawNode* n : nodes) {
        lo = std::min(lo, n->XPos() - n->Before());
        hi = std::max(hi, n->XPos() + n->After());
      }
      EXPECT_GE(lo, -eps) << Describe(s, seed);
      // Bottom-up may keep room that a widened lopsided parent left free.
      if (s.method == dmWalker)
        EXPECT_NEAR(hi, width, eps) << Describe(s, seed);
      else
        EXPECT_LE(hi, width + eps) << Describe(s, seed);
      int faults = 0;
      for (TTreeDrawNode* n : nodes) {
        TTreeDrawNode* r = n->RightNode();
        if (!r) continue;
        double gap = (r->XPos() - r->Before()) - (n->XPos() + n->After());
        bool siblings = n->NextChild() == r && n->IsTerminal() && r->IsTerminal();
        if (s.method == dmWalker && gap < s.sep - eps && faults++ < 3)
          ADD_FAILURE() << Describe(s, seed) << ": gap " << gap << " on level " << n->Level();
        if (s.method == dmBottomUp && siblings && std::fabs(gap - s.sep) > eps && faults++ < 3)
          ADD_FAILURE() << Describe(s, seed) << ": terminal siblings " << gap << " apart";
      }
      std::vector<double> first;
      for (TTreeDrawNode* n : nodes) first.push_back(n->XPos());
      d.SetAlignParents(s.align == apSubtree ? apDescendants : apSubtree);
      d.Width();
      d.SetAlignParents(s.align);
      for (size_t i = 0; i < nodes.size(); ++i) {
        ASSERT_EQ(nodes[i]->XPos(), first[i]) << Describe(s, seed) << " node " << i;
      }
    }
}

// ---------------------------------------------------------------------------
// Deep and wide trees.

struct TShapeSetup {
  TTreeDrawMethod method;
  TTreeAlignParents align;
};

const TShapeSetup kShapeSetups[] = {
    {dmWalker, apSubtree}, {dmWalker, apDescendants}, {dmBottomUp, apSubtree}, {dmBottomUp, apDescendants}};

TEST(Placement, ChainOfAHundredThousandNodes) {
  constexpr int kNodes = 100000;
  for (const TShapeSetup& s : kShapeSetups) {
    TTreeDrawer d;
    d.SetDrawMethod(s.method);
    d.SetAlignParents(s.align);
    d.SetNodeSeparation(20);
    d.SetLevelSeparation(60);
    d.SetRoot(new TSizedNode);
    TTreeDrawNode* bottom = d.Root();
    for (int i = 1; i < kNodes; ++i) bottom = bottom->AddChild(new TSizedNode);
    EXPECT_EQ(d.Levels(), kNodes);
    EXPECT_EQ(d.Width(), 1.0);
    EXPECT_EQ(d.Height(), 60.0 * (kNodes - 1) + 1);
    EXPECT_EQ(bottom->XPos(), 0.5);
    EXPECT_EQ(d.Root()->XPos(), 0.5);
    // Re-placed after a change at the bottom: a second leaf widens it all.
    bottom->Parent()->AddChild(new TSizedNode);
    EXPECT_EQ(d.Width(), 22.0);
    EXPECT_EQ(d.Root()->XPos(), 11.0);
    EXPECT_EQ(bottom->XPos(), 0.5);
    d.SetRoot(nullptr);
    EXPECT_EQ(d.Levels(), 0);
  }
  // Freed by its own destructor, detached from any drawer.
  auto* top = new TSizedNode;
  TTreeDrawNode* node = top;
  for (int i = 1; i < kNodes; ++i) node = node->AddChild(new TSizedNode);
  delete top;
}

TEST(Placement, RootWithAHundredThousandTerminals) {
  constexpr int kNodes = 100000;
  for (const TShapeSetup& s : kShapeSetups) {
    TTreeDrawer d;
    d.SetDrawMethod(s.method);
    d.SetAlignParents(s.align);
    d.SetNodeSeparation(20);
    d.SetRoot(new TSizedNode);
    TTreeDrawNode* last = nullptr;
    for (int i = 0; i < kNodes; ++i) last = d.Root()->AddChild(new TSizedNode);
    EXPECT_EQ(d.Width(), 21.0 * kNodes - 20);
    EXPECT_EQ(last->XPos(), 21.0 * (kNodes - 1) + 0.5);
    EXPECT_EQ(d.Root()->XPos(), (21.0 * kNodes - 20) / 2);
    // Going through the children by position is linear.
    int wrong = 0;
    for (int i = 0; i < kNodes; ++i) wrong += d.Root()->Item(i)->Index() != i;
    EXPECT_EQ(wrong, 0);
    delete last;
    EXPECT_EQ(d.Width(), 21.0 * (kNodes - 1) - 20);
    d.SetRoot(nullptr);
  }
}

TEST(Placement, TwoDeepChainsSideBySide) {
  // Every node of the right chain is compared with the left chain at every
  // depth below it, so this shape costs the square of its depth.
  constexpr int kDepth = 1000;
  TTreeDrawer d;
  d.SetDrawMethod(dmWalker);
  d.SetNodeSeparation(20);
  d.SetRoot(new TSizedNode);
  TTreeDrawNode* left = d.Root();
  TTreeDrawNode* right = d.Root();
  for (int i = 0; i < kDepth; ++i) {
    left = left->AddChild(new TSizedNode);
    right = right->AddChild(new TSizedNode(5, 5));
  }
  // The right chain's boxes are 10 wide; its first box clears the left chain.
  EXPECT_EQ(left->XPos(), 0.5);
  EXPECT_EQ(right->XPos(), 1 + 20 + 5);
  EXPECT_EQ(d.Root()->XPos(), (0 + 31) / 2.0);
  EXPECT_EQ(d.Width(), 31.0);
}

TEST(Placement, CaterpillarsLayOut) {
  // A chain with two leaves on every node, the chain child first, in the
  // middle and last.
  for (int where : {0, 1, 2})
    for (TTreeDrawMethod method : {dmWalker, dmBottomUp}) {
      TTreeDrawer d;
      d.SetDrawMethod(method);
      d.SetNodeSeparation(20);
      d.SetRoot(new TSizedNode);
      TTreeDrawNode* spine = d.Root();
      for (int i = 0; i < 10000; ++i) {
        TTreeDrawNode* next = nullptr;
        for (int k = 0; k < 3; ++k) {
          TTreeDrawNode* c = spine->AddChild(new TSizedNode);
          if (k == where) next = c;
        }
        spine = next;
      }
      double width = d.Width();
      EXPECT_GT(width, 0.0);
      std::vector<TTreeDrawNode*> nodes = PreOrder(d.Root());
      for (TTreeDrawNode* n : nodes) ASSERT_GE(n->XPos(), 0.5 - 1e-9);
      if (method == dmWalker) {
        // Leaves of one spine node are 21 apart around the spine child.
        TTreeDrawNode* p = d.Root();
        EXPECT_EQ(p->Item(1)->XPos() - p->Item(0)->XPos(), 21.0);
      }
    }
}

}  // namespace
}  // namespace vt
