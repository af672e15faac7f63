// Nodes and the drawer: structure operations, derived links, lazy layout,
// parameters, extents and name conversions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Lists.h"
#include "layout/TreeDraw.h"
#include "support/ExpectThrow.h"

namespace vt {
namespace {

// A node with a name and its own extents; it records its destruction.
class TNamedNode : public TTreeDrawNode {
 public:
  // freed is optional; when given, the destructor appends the name, so tests can check which nodes
  // were freed and in what order.
  explicit TNamedNode(std::string name, std::vector<std::string>* freed = nullptr)
      : FName(std::move(name)), FFreed(freed) {}
  ~TNamedNode() override {
    if (FFreed) FFreed->push_back(FName);
  }
  std::string Text() const override { return FName; }
  double LeftWidth() const override { return FLeft; }
  double RightWidth() const override { return FRight; }
  double TopHeight() const override { return FTop; }
  double BottomHeight() const override { return FBottom; }
  void SetSize(double left, double right, double top, double bottom) {
    FLeft = left;
    FRight = right;
    FTop = top;
    FBottom = bottom;
  }

 private:
  std::string FName;
  std::vector<std::string>* FFreed;
  // These defaults give a 1 by 1 box centred on the node, the same as a plain TTreeDrawNode.
  double FLeft = 0.5, FRight = 0.5, FTop = 0.5, FBottom = 0.5;
};

// The parent takes the new node, and the helper returns whatever AddChild returns.
TTreeDrawNode* Add(TTreeDrawNode* parent, const std::string& name,
                   std::vector<std::string>* freed = nullptr) {
  return parent->AddChild(new TNamedNode(name, freed));
}

// Gives the children's texts in order, joined by commas, or an empty string for a terminal.
std::string Names(const TTreeDrawNode* parent) {
  std::string s;
  for (const TTreeDrawNode* c = parent->FirstChild(); c; c = c->NextChild())
    s += (s.empty() ? "" : ",") + c->Text();
  return s;
}

// The child-list invariants every structure operation keeps.
void ExpectChildList(TTreeDrawNode* parent) {
  // Checks each child's parent and back link and its index, then the count, the last child and the
  // empty case.
  int count = 0;
  const TTreeDrawNode* last = nullptr;
  for (TTreeDrawNode* c = parent->FirstChild(); c; c = c->NextChild()) {
    EXPECT_EQ(c->Parent(), parent);
    EXPECT_EQ(c->PrevChild(), last) << c->Text();
    EXPECT_EQ(c->Index(), count);
    last = c;
    ++count;
  }
  EXPECT_EQ(count, parent->ChildCount());
  EXPECT_EQ(parent->LastChild(), last);
  EXPECT_EQ(parent->FirstChild() == nullptr, parent->ChildCount() == 0);
}

#define EXPECT_TREE_ERROR(stmt, text) EXPECT_THROW_MSG(stmt, ETreeDrawError, text)

// Each test starts with a drawer holding a single root named "root".
class TreeFixture : public ::testing::Test {
 protected:
  TTreeDrawer drawer;
  TTreeDrawNode* root = nullptr;
  void SetUp() override {
    root = new TNamedNode("root");
    drawer.SetRoot(root);
  }
  // root(a(a1,a2), b, c)
  void BuildSmall() {
    TTreeDrawNode* a = Add(root, "a");
    Add(a, "a1");
    Add(a, "a2");
    Add(root, "b");
    Add(root, "c");
  }
};

// A detached node has index -1. Item returns null for an index it does not have.
TEST(TreeDrawNode, NewNodeIsDetachedTerminalUnitSquare) {
  TTreeDrawNode node;
  EXPECT_EQ(node.Level(), 0);
  EXPECT_EQ(node.Index(), -1);
  EXPECT_EQ(node.Count(), 0);
  EXPECT_TRUE(node.IsTerminal());
  EXPECT_EQ(node.Width(), 1.0);
  EXPECT_EQ(node.Height(), 1.0);
  EXPECT_EQ(node.Item(0), nullptr);
  EXPECT_EQ(node.Text(), "");
  EXPECT_EQ(node.Drawer(), nullptr);
  EXPECT_EQ(node.Parent(), nullptr);
  EXPECT_EQ(node.FirstChild(), nullptr);
  EXPECT_EQ(node.Idx(), 0);
  // Without a drawer the node reads its fields and the top-down frame.
  EXPECT_EQ(node.XPos(), 0.0);
  // 0.5 is the default left width, read in the top-down frame.
  EXPECT_EQ(node.Before(), 0.5);
  EXPECT_EQ(node.X(), 0);
}

TEST_F(TreeFixture, ItemIndexLevelAndCount) {
  BuildSmall();
  TTreeDrawNode* a = root->FirstChild();
  // Item gives null for both negative indexes and indexes past the end.
  EXPECT_EQ(root->Item(-1), nullptr);
  EXPECT_EQ(root->Item(3), nullptr);
  EXPECT_EQ(root->Item(0), root->FirstChild());
  EXPECT_EQ(root->Item(2), root->LastChild());
  EXPECT_EQ(root->Item(2)->Text(), "c");
  EXPECT_EQ(root->Count(), 3);
  EXPECT_FALSE(root->IsTerminal());
  EXPECT_EQ(a->Item(1)->Level(), 2);
  EXPECT_EQ(a->Item(1)->Index(), 1);
  EXPECT_TRUE(a->Item(1)->DescendantOf(root));
  // DescendantOf is strict: a node is not its own descendant.
  EXPECT_FALSE(root->DescendantOf(root));
  EXPECT_FALSE(root->DescendantOf(a));
  EXPECT_EQ(a->Item(0)->Drawer(), &drawer);
}

// Indexes are recomputed after each change: c goes from 2 to 3 when x is inserted left of it, and
// back to 2 when b is deleted.
TEST_F(TreeFixture, PositionsFollowEveryChange) {
  BuildSmall();
  TTreeDrawNode* b = root->Item(1);
  TTreeDrawNode* c = root->Item(2);
  EXPECT_EQ(c->Index(), 2);
  c->InsertLeft(new TNamedNode("x"));
  EXPECT_EQ(root->Item(2)->Text(), "x");
  EXPECT_EQ(c->Index(), 3);
  delete b;
  EXPECT_EQ(root->Item(1)->Text(), "x");
  EXPECT_EQ(c->Index(), 2);
  root->Item(0)->InsertRight(new TNamedNode("y"));
  EXPECT_EQ(Names(root), "a,y,x,c");
  for (int i = 3; i >= 0; --i) EXPECT_EQ(root->Item(i)->Index(), i);
  // Prune frees all children, so numbering starts at 0 again.
  root->Prune();
  EXPECT_EQ(root->Item(0), nullptr);
  EXPECT_EQ(Add(root, "z")->Index(), 0);
}

TEST_F(TreeFixture, PullKeepsTheChildListWhole) {
  struct Case {
    int pulled;  // index among three children
    std::string left;
  };
  // Each case rebuilds a, b, c and pulls one. The pulled node loses its parent and sibling link
  // but keeps its drawer.
  for (const Case& c : {Case{0, "b,c"}, Case{1, "a,c"}, Case{2, "a,b"}}) {
    root->Prune();
    Add(root, "a");
    Add(root, "b");
    Add(root, "c");
    TTreeDrawNode* node = root->Item(c.pulled);
    EXPECT_EQ(node->Pull(), node);
    EXPECT_EQ(node->Parent(), nullptr);
    EXPECT_EQ(node->NextChild(), nullptr);
    EXPECT_EQ(node->Drawer(), &drawer);
    EXPECT_EQ(Names(root), c.left);
    ExpectChildList(root);
    delete node;
  }
  // The last of three: the middle one becomes the last child.
  EXPECT_EQ(root->LastChild()->Text(), "b");

  root->Prune();
  TTreeDrawNode* only = Add(root, "only");
  only->Pull();
  EXPECT_EQ(root->ChildCount(), 0);
  EXPECT_EQ(root->FirstChild(), nullptr);
  EXPECT_EQ(root->LastChild(), nullptr);
  delete only;
  // A node without parent only loses its sibling link.
  EXPECT_EQ(root->Pull(), root);
  EXPECT_EQ(drawer.Root(), root);
}

TEST_F(TreeFixture, InsertNextToSiblings) {
  BuildSmall();
  TTreeDrawNode* a = root->FirstChild();
  TTreeDrawNode* c = root->LastChild();
  // Inserting left of the first child and right of the last one moves FirstChild and LastChild.
  root->FirstChild()->InsertLeft(new TNamedNode("first"));
  c->InsertRight(new TNamedNode("last"));
  c->InsertLeft(new TNamedNode("beforeC"));
  a->InsertRight(new TNamedNode("afterA"));
  EXPECT_EQ(Names(root), "first,a,afterA,b,beforeC,c,last");
  EXPECT_EQ(root->FirstChild()->Text(), "first");
  EXPECT_EQ(root->LastChild()->Text(), "last");
  EXPECT_EQ(root->LastChild()->Drawer(), &drawer);
  ExpectChildList(root);
}

TEST_F(TreeFixture, InsertNearRootIsRefused) {
  BuildSmall();
  TNamedNode extra("extra");
  // The refused node stays detached; extra lives on the stack and is never owned by the tree.
  EXPECT_TREE_ERROR(root->InsertLeft(&extra), "Cannot insert new node \"extra\" near to root");
  EXPECT_TREE_ERROR(root->InsertRight(&extra), "Cannot insert new node \"extra\" near to root");
  TNamedNode detached("detached");
  // A detached node has no parent, so an insert next to it gets the same refusal as the root.
  EXPECT_TREE_ERROR(detached.InsertLeft(&extra), "Cannot insert new node \"extra\" near to root");
  EXPECT_EQ(extra.Parent(), nullptr);
  EXPECT_EQ(Names(root), "a,b,c");
}

TEST_F(TreeFixture, MovesWithinTheTree) {
  BuildSmall();
  TTreeDrawNode* a = root->FirstChild();
  TTreeDrawNode* a1 = a->FirstChild();
  TTreeDrawNode* b = root->Item(1);
  TTreeDrawNode* c = root->Item(2);
  // A sibling moves just before the target.
  EXPECT_EQ(a->MoveToLeft(c), c);
  EXPECT_EQ(Names(root), "c,a,b");
  // A subtree moves down next to a cousin.
  a1->MoveToRight(b);
  EXPECT_EQ(Names(root), "c,a");
  EXPECT_EQ(Names(a), "a1,b,a2");
  EXPECT_EQ(b->Level(), 2);
  ExpectChildList(root);
  ExpectChildList(a);
  // Moving a node next to itself changes nothing.
  EXPECT_EQ(b->MoveToLeft(b), b);
  EXPECT_EQ(Names(a), "a1,b,a2");
}

TEST_F(TreeFixture, RefusedMovesChangeNothing) {
  BuildSmall();
  TTreeDrawNode* a = root->FirstChild();
  TTreeDrawNode* a1 = a->FirstChild();
  TTreeDrawNode* b = root->Item(1);
  // Moving root or a next to its own descendant would make a cycle. The message names the node
  // being moved.
  EXPECT_TREE_ERROR(a1->MoveToLeft(root), "Attempted a circular move of node \"root\"");
  EXPECT_TREE_ERROR(a1->MoveToRight(a), "Attempted a circular move of node \"a\"");
  // The root as target: refused before the moved node is pulled out.
  EXPECT_TREE_ERROR(root->MoveToLeft(b), "Cannot insert new node \"b\" near to root");
  EXPECT_TREE_ERROR(root->MoveToRight(a1), "Cannot insert new node \"a1\" near to root");
  EXPECT_EQ(Names(root), "a,b,c");
  EXPECT_EQ(Names(a), "a1,a2");
  // Another drawer's root cannot be taken over.
  TTreeDrawer other;
  auto* otherRoot = new TNamedNode("other");
  other.SetRoot(otherRoot);
  // A root owned by another drawer is refused, and that drawer keeps it.
  EXPECT_TREE_ERROR(a1->MoveToLeft(otherRoot), "Node \"other\" already belongs to a tree");
  EXPECT_EQ(other.Root(), otherRoot);
}

TEST_F(TreeFixture, OnlyDetachedNodesAreAdded) {
  BuildSmall();
  TTreeDrawNode* a = root->FirstChild();
  TTreeDrawNode* a1 = a->FirstChild();
  EXPECT_TREE_ERROR(root->AddChild(a1), "Node \"a1\" already belongs to a tree");
  // root already has a place in a tree, even when the target is its own descendant.
  EXPECT_TREE_ERROR(a1->AddChild(root), "Node \"root\" already belongs to a tree");
  EXPECT_TREE_ERROR(a1->AddChild(a1), "Node \"a1\" already belongs to a tree");
  EXPECT_TREE_ERROR(a->InsertLeft(a1), "Node \"a1\" already belongs to a tree");
  // The top of a detached subtree cannot go below its own descendant.
  TNamedNode top("top");
  TTreeDrawNode* below = Add(&top, "below");
  // top is detached but is an ancestor of below, so it is refused with the same message.
  EXPECT_TREE_ERROR(below->AddChild(&top), "Node \"top\" already belongs to a tree");
  EXPECT_EQ(Names(root), "a,b,c");
  EXPECT_EQ(Names(a), "a1,a2");
  ExpectChildList(a);
}

TEST_F(TreeFixture, AttachedSubtreeFollowsTheDrawer) {
  // Built while detached, then attached: reading a deep node places it.
  auto* top = new TNamedNode("top");
  TTreeDrawNode* mid = Add(top, "mid");
  TTreeDrawNode* deep = Add(mid, "deep");
  EXPECT_EQ(deep->Drawer(), nullptr);
  root->AddChild(top);
  EXPECT_EQ(deep->Drawer(), &drawer);
  // With unit boxes, the level lines are 60 apart from 0.5, and deep is three levels below root:
  // 0.5 + 3 × 60.
  drawer.SetLevelSeparation(60);
  EXPECT_EQ(deep->YPos(), 180.5);
}

TEST_F(TreeFixture, DerivedLinksAreRebuiltOnRead) {
  BuildSmall();
  TTreeDrawNode* a = root->FirstChild();
  TTreeDrawNode* b = root->Item(1);
  // b1 is added after the earlier reads. Its left neighbour is a2, a child of a different parent
  // on the same level.
  TTreeDrawNode* b1 = Add(b, "b1");
  EXPECT_EQ(b1->LeftNode(), a->LastChild());
  EXPECT_EQ(a->LastChild()->RightNode(), b1);
  EXPECT_EQ(b1->RightNode(), nullptr);
  EXPECT_EQ(b->PrevChild(), a);
  EXPECT_EQ(a->PrevChild(), nullptr);
  EXPECT_EQ(root->LeftNode(), nullptr);
  // The levels are root, then a, b, c, then a1, a2, b1.
  EXPECT_EQ(drawer.Levels(), 3);
  EXPECT_EQ(drawer.LevelFirst(2)->Text(), "a1");
  EXPECT_EQ(drawer.LevelLast(2), b1);
}

TEST(TreeDrawNode, FreeingFreesTheSubtreeInPreOrder) {
  std::vector<std::string> freed;
  {
    TTreeDrawer drawer;
    TTreeDrawNode* root = new TNamedNode("root", &freed);
    drawer.SetRoot(root);
    TTreeDrawNode* a = Add(root, "a", &freed);
    Add(Add(a, "a1", &freed), "a11", &freed);
    Add(a, "a2", &freed);
    TTreeDrawNode* b = Add(root, "b", &freed);
    Add(b, "b1", &freed);
    // Prune frees only b's children and leaves b terminal. There are still 4 levels because a11
    // sits three levels below root.
    b->Prune();
    EXPECT_EQ(freed, std::vector<std::string>({"b1"}));
    EXPECT_TRUE(b->IsTerminal());
    EXPECT_EQ(drawer.Levels(), 4);
    freed.clear();
    delete a;  // pulled out of root first
    // The subtree is freed in pre-order.
    EXPECT_EQ(freed, std::vector<std::string>({"a", "a1", "a11", "a2"}));
    EXPECT_EQ(Names(root), "b");
    freed.clear();
  }
  // Destroying the drawer frees the rest of its tree, again in pre-order.
  EXPECT_EQ(freed, std::vector<std::string>({"root", "b"}));
}

TEST(TreeDrawNode, SetRootReplacesTheTree) {
  std::vector<std::string> freed;
  TTreeDrawer drawer;
  TTreeDrawNode* root = new TNamedNode("root", &freed);
  drawer.SetRoot(root);
  drawer.SetRoot(root);  // the same node: nothing happens
  EXPECT_TRUE(freed.empty());
  TTreeDrawNode* a = Add(root, "a", &freed);
  Add(a, "a1", &freed);
  Add(root, "b", &freed);
  EXPECT_EQ(drawer.Levels(), 3);
  // A node of the current tree becomes the root; the rest is freed.
  drawer.SetRoot(a);
  EXPECT_EQ(freed, std::vector<std::string>({"root", "b"}));
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(drawer.Levels(), 2);
  // a over a1 gives one unit box per level, so the width is 1.
  EXPECT_EQ(drawer.Width(), 1.0);
  freed.clear();
  // A null root frees the whole current tree.
  drawer.SetRoot(nullptr);
  EXPECT_EQ(freed, std::vector<std::string>({"a", "a1"}));
  EXPECT_EQ(drawer.Levels(), 0);
  EXPECT_EQ(drawer.Root(), nullptr);

  TTreeDrawer other;
  auto* otherRoot = new TNamedNode("other");
  other.SetRoot(otherRoot);
  // The refused root leaves this drawer empty, and the other drawer keeps its root.
  EXPECT_TREE_ERROR(drawer.SetRoot(otherRoot), "Node \"other\" already belongs to a tree");
  EXPECT_EQ(drawer.Root(), nullptr);
}

TEST(TreeDrawNode, ExtentsFollowTheOrientation) {
  struct Case {
    TTreeOrientation orientation;
    double before, after, above, below;
  };
  TTreeDrawer drawer;
  auto* node = new TNamedNode("n");
  // Left width 10, right width 20, top height 3, bottom height 4. Each case lists the expected
  // extents in the layout frame; value 7 is not an orientation and gives zeros.
  node->SetSize(10, 20, 3, 4);
  drawer.SetRoot(node);
  for (const Case& c :
       {Case{oTopDown, 10, 20, 3, 4}, Case{oLeftRight, 4, 3, 10, 20}, Case{oBottomUp, 20, 10, 4, 3},
        Case{oRightLeft, 3, 4, 20, 10}, Case{static_cast<TTreeOrientation>(7), 0, 0, 0, 0}}) {
    drawer.SetOrientation(c.orientation);
    EXPECT_EQ(node->Before(), c.before) << c.orientation;
    EXPECT_EQ(node->After(), c.after) << c.orientation;
    EXPECT_EQ(node->Above(), c.above) << c.orientation;
    EXPECT_EQ(node->Below(), c.below) << c.orientation;
  }
  // The box edges use the picture-direction extents whatever the orientation.
  drawer.SetOrientation(oLeftRight);
  // The box edges are FltX minus 10 and plus 20, and FltY minus 3 and plus 4.
  EXPECT_EQ(node->FltX(), 4.0);
  EXPECT_EQ(node->FltX0(), -6.0);
  EXPECT_EQ(node->FltX1(), 24.0);
  EXPECT_EQ(node->FltY(), 10.0);
  EXPECT_EQ(node->FltY0(), 7.0);
  EXPECT_EQ(node->FltY1(), 14.0);
}

TEST(TreeDrawNode, IntegerCoordinatesRoundHalvesToEven) {
  struct Case {
    double offset;  // the bare root sits at 0.5
    int x;
  };
  TTreeDrawer drawer;
  TTreeDrawNode* node = new TTreeDrawNode;
  drawer.SetRoot(node);
  // The bare root sits at 0.5 plus the offset: 2.5 rounds to 2, 3.5 to 4, -0.5 to 0, -1.5 to -2,
  // and 0.75 to 1.
  for (const Case& c : {Case{2.0, 2}, Case{3.0, 4}, Case{-1.0, 0}, Case{-2.0, -2}, Case{0.25, 1}}) {
    drawer.SetXOffset(c.offset);
    EXPECT_EQ(node->X(), c.x) << c.offset;
  }
  drawer.SetXOffset(0);
  drawer.SetYOffset(1);
  // 0.5 + 1 = 1.5 rounds to 2. The unit box's edges 0 and 1 across, and 1 and 2 down, are exact.
  EXPECT_EQ(node->FltY(), 1.5);
  EXPECT_EQ(node->Y(), 2);
  EXPECT_EQ(node->X0(), 0);
  EXPECT_EQ(node->X1(), 1);
  EXPECT_EQ(node->Y0(), 1);
  EXPECT_EQ(node->Y1(), 2);
}

// ---------------------------------------------------------------------------
// The drawer

// Counts its placements.
class TCountingDrawer : public TTreeDrawer {
 public:
  // Counts every call to Place, including those started lazily by reads.
  int placed = 0;
  void Place() override {
    ++placed;
    TTreeDrawer::Place();
  }
};

TEST(TreeDrawer, Defaults) {
  TTreeDrawer d;
  EXPECT_EQ(d.DrawMethod(), dmBottomUp);
  EXPECT_EQ(d.Orientation(), oTopDown);
  EXPECT_EQ(d.LevelSeparation(), 1.0);
  EXPECT_EQ(d.MinLevelSeparation(), 0.0);
  EXPECT_EQ(d.NodeSeparation(), 1.0);
  EXPECT_FALSE(d.AlignTerminals());
  EXPECT_FALSE(d.AlignLevels());
  EXPECT_EQ(d.AlignParents(), apSubtree);
  EXPECT_EQ(d.XStretch(), 1.0);
  EXPECT_EQ(d.YStretch(), 1.0);
  EXPECT_FALSE(d.XMirror());
  EXPECT_FALSE(d.ModifiedStructure());
  EXPECT_FALSE(d.ModifiedNodes());
}

TEST(TreeDrawer, WithoutRootEverythingIsZero) {
  TTreeDrawer d;
  EXPECT_EQ(d.Levels(), 0);
  d.Place();
  EXPECT_EQ(d.Width(), 0.0);
  EXPECT_EQ(d.Height(), 0.0);
  EXPECT_EQ(d.XSize(), 0.0);
  EXPECT_EQ(d.YSize(), 0.0);
  // The same after a placed tree is dropped.
  d.SetRoot(new TTreeDrawNode);
  d.Root()->AddChild(new TTreeDrawNode);
  d.SetLevelSeparation(60);
  // 60 between the lines plus half a unit box above and below gives 61.
  EXPECT_EQ(d.Height(), 61.0);
  d.SetRoot(nullptr);
  d.Place();
  EXPECT_EQ(d.Levels(), 0);
  EXPECT_EQ(d.Width(), 0.0);
  EXPECT_EQ(d.Height(), 0.0);
  EXPECT_EQ(d.XSize(), 0.0);
  EXPECT_EQ(d.YSize(), 0.0);
}

// A unit box alone is 1 wide and 1 high and centred at 0.5 for every method.
TEST(TreeDrawer, SingleNodeForEveryMethod) {
  for (TTreeDrawMethod method : {dmBottomUp, dmWalker, dmQP}) {
    TTreeDrawer d;
    d.SetDrawMethod(method);
    d.SetRoot(new TTreeDrawNode);
    EXPECT_EQ(d.Levels(), 1);
    EXPECT_EQ(d.Root()->YPos(), 0.5);
    EXPECT_EQ(d.Height(), 1.0);
    EXPECT_EQ(d.Width(), 1.0);
    EXPECT_EQ(d.Root()->XPos(), 0.5);
  }
}

TEST(TreeDrawer, LevelLinesAndMinimumSeparation) {
  TTreeDrawer d;
  d.SetLevelSeparation(60);
  d.SetRoot(new TTreeDrawNode);
  TTreeDrawNode* child = d.Root()->AddChild(new TTreeDrawNode);
  EXPECT_EQ(d.Root()->YPos(), 0.5);
  EXPECT_EQ(child->YPos(), 60.5);
  EXPECT_EQ(d.Height(), 61.0);
  d.SetAlignLevels(true);
  d.SetMinLevelSeparation(80);
  // The gap is 60 - 0.5 - 0.5 = 59, which is under 80, so the lines are 60 + 80 - 59 = 81 apart,
  // giving 81.5 and a height of 82.
  EXPECT_EQ(child->YPos(), 81.5);
  EXPECT_EQ(d.Height(), 82.0);
  // A gap already wide enough stays as it is.
  d.SetMinLevelSeparation(50);
  EXPECT_EQ(child->YPos(), 60.5);
  EXPECT_EQ(d.LevelY(1), 60.0);  // rounded Y of the level's first node, 60.5 to even
}

TEST(TreeDrawer, LevelsLineUpOnTheirTallestNodes) {
  TTreeDrawer d;
  d.SetLevelSeparation(60);
  d.SetAlignLevels(true);
  d.SetMinLevelSeparation(10);
  auto* root = new TNamedNode("root");
  // The root's above-extent of 5 puts level 0's line at 5.
  root->SetSize(1, 1, 5, 15);
  d.SetRoot(root);
  auto* a = static_cast<TNamedNode*>(Add(root, "a"));
  auto* b = static_cast<TNamedNode*>(Add(root, "b"));
  a->SetSize(1, 1, 40, 2);
  b->SetSize(1, 1, 2, 7);
  EXPECT_EQ(d.LevelAbove(0), 5.0);
  EXPECT_EQ(d.LevelBelow(0), 15.0);
  EXPECT_EQ(d.LevelAbove(1), 40.0);
  EXPECT_EQ(d.LevelBelow(1), 7.0);
  // 60 - 15 - 40 = 5 < 10: the lines are 15 + 40 + 10 apart.
  EXPECT_EQ(a->YPos(), 5.0 + 65.0);
  EXPECT_EQ(b->YPos(), 70.0);
  // The height is 70 plus level 1's largest below-extent, 7.
  EXPECT_EQ(d.Height(), 77.0);
}

// A level index outside the levels is an error of the level list, with the
// list's own message, not one of the engine.
#define EXPECT_LIST_ERROR(stmt, text) EXPECT_THROW_MSG(stmt, EListError, text)

TEST(TreeDrawer, LevelIndexOutsideTheLevels) {
  TTreeDrawer d;
  d.SetRoot(new TTreeDrawNode);
  // Each out-of-range index throws a list error whose message carries that index.
  EXPECT_LIST_ERROR(d.LevelAbove(1), "List index out of bounds (1)");
  EXPECT_LIST_ERROR(d.LevelBelow(-1), "List index out of bounds (-1)");
  EXPECT_LIST_ERROR(d.LevelY(5), "List index out of bounds (5)");
  double a = 0, b = 0;
  EXPECT_LIST_ERROR(d.LevelSize(2, a, b), "List index out of bounds (2)");
  EXPECT_LIST_ERROR(d.LevelFirst(1), "List index out of bounds (1)");
  EXPECT_LIST_ERROR(d.LevelLast(-1), "List index out of bounds (-1)");
  // Without a root there are no levels at all.
  d.SetRoot(nullptr);
  EXPECT_LIST_ERROR(d.LevelY(0), "List index out of bounds (0)");
}

TEST(TreeDrawer, LevelReadsAfterAStructureChangeSeeTheNewTree) {
  TTreeDrawer d;
  d.SetRoot(new TTreeDrawNode);
  auto* child = new TNamedNode("child");
  child->SetSize(1, 1, 9, 9);
  d.Root()->AddChild(child);
  EXPECT_EQ(d.LevelAbove(1), 9.0);
  // After Prune, level 1 is gone and level 0 is measured from the bare root's 0.5.
  d.Root()->Prune();
  EXPECT_LIST_ERROR(d.LevelAbove(1), "List index out of bounds (1)");
  EXPECT_EQ(d.LevelAbove(0), 0.5);
}

TEST(TreeDrawer, ComparingSettersMarkOnlyChanges) {
  TCountingDrawer d;
  d.SetRoot(new TTreeDrawNode);
  d.Root()->AddChild(new TTreeDrawNode);
  d.Root()->AddChild(new TTreeDrawNode);
  d.SetNodeSeparation(20);
  // Two unit boxes with 20 between them span 1 + 20 + 1 = 22. The first read places the tree once.
  EXPECT_EQ(d.Width(), 22.0);
  EXPECT_EQ(d.placed, 1);
  d.SetNodeSeparation(20);
  EXPECT_FALSE(d.ModifiedNodes());
  EXPECT_EQ(d.Width(), 22.0);
  EXPECT_EQ(d.placed, 1);
  d.SetNodeSeparation(10);
  EXPECT_TRUE(d.ModifiedNodes());
  EXPECT_EQ(d.Width(), 12.0);
  EXPECT_EQ(d.placed, 2);
  // Plain stores never place again.
  d.SetXMirror(true);
  d.SetXOffset(3);
  d.SetYOffset(4);
  d.SetXStretch(2);
  EXPECT_FALSE(d.ModifiedNodes());
  // Marking setters, one at a time.
  d.SetDrawMethod(dmWalker);
  EXPECT_TRUE(d.ModifiedNodes());
  d.Width();
  d.SetAlignTerminals(true);
  EXPECT_TRUE(d.ModifiedStructure());
  d.Width();
  // The reads after separation 10, after dmWalker and after AlignTerminals each placed once more,
  // giving 4.
  EXPECT_EQ(d.placed, 4);
  // A node's own Modified reaches the drawer.
  d.Root()->FirstChild()->Modified();
  EXPECT_TRUE(d.ModifiedNodes());
}

TEST(TreeDrawer, PlaceKeepsTheNodesFlag) {
  TCountingDrawer d;
  d.SetRoot(new TTreeDrawNode);
  d.Place();
  // The next read still places because the flag stayed set, and that read clears it.
  EXPECT_TRUE(d.ModifiedNodes());  // UpdateStructure set it; only UpdatePlacement clears it
  EXPECT_EQ(d.Width(), 1.0);
  EXPECT_EQ(d.placed, 2);
  EXPECT_FALSE(d.ModifiedNodes());
}

TEST(TreeDrawer, StretchAndSize) {
  TTreeDrawer d;
  d.SetRoot(new TTreeDrawNode);
  d.Root()->AddChild(new TTreeDrawNode);
  d.Root()->AddChild(new TTreeDrawNode);
  d.SetNodeSeparation(9);
  // 1 + 9 + 1 = 11.
  EXPECT_EQ(d.Width(), 11.0);
  EXPECT_EQ(d.W(), 12);  // 11.5 to even
  EXPECT_EQ(d.XSize(), 11.0);
  d.SetXStretch(2);
  EXPECT_EQ(d.XSize(), 22.0);
  EXPECT_EQ(d.XS(), 22);  // 22.5 to even
  d.SetXSize(33);
  // Setting the size 33 over a width of 11 gives a stretch of 3.
  EXPECT_EQ(d.XStretch(), 3.0);
  d.SetXOffset(2.5);
  EXPECT_EQ(d.X0(), 2);
  EXPECT_EQ(d.X1(), 35);
  d.SetNodeSeparation(8);
  EXPECT_EQ(d.Width(), 10.0);
  EXPECT_EQ(d.W(), 10);  // 10.5 to even
  // Width 10 at stretch 3 is 30.
  EXPECT_EQ(d.XSize(), 30.0);
  EXPECT_EQ(d.Height(), 2.0);
  EXPECT_EQ(d.H(), 2);  // 2.5 to even
  d.SetYStretch(10);
  EXPECT_EQ(d.YSize(), 20.0);
  EXPECT_EQ(d.YS(), 20);
  EXPECT_EQ(d.Y1(), 20);
  d.SetYSize(5);
  // Size 5 over height 2 gives a stretch of 2.5.
  EXPECT_EQ(d.YStretch(), 2.5);
}

TEST(TreeDrawer, PictureCornersStayInTheIntegerRange) {
  TTreeDrawer d;
  d.SetXOffset(2e9);
  d.SetXSize(2e9);
  d.SetYOffset(-2e9);
  d.SetYSize(-2e9);
  // 2e9 + 2e9 is past the int range, so X1 comes out as the largest int and Y1 as the smallest.
  EXPECT_EQ(d.X1(), 2147483647);
  EXPECT_EQ(d.Y1(), -2147483647 - 1);
}

TEST(TreeDrawer, SizeOfAnEmptyExtentKeepsTheStretch) {
  // With no root the extents are 0, so setting a size keeps the stretch, while XSize reads back
  // 100.
  TTreeDrawer d;
  d.SetXStretch(2);
  d.SetXSize(100);
  d.SetYSize(100);
  EXPECT_EQ(d.XStretch(), 2.0);
  EXPECT_EQ(d.YStretch(), 1.0);
  EXPECT_EQ(d.XSize(), 100.0);
}

TEST(TreeDrawer, MirrorStretchAndOffsetMapPositions) {
  TTreeDrawer d;
  d.SetNodeSeparation(20);
  d.SetLevelSeparation(60);
  d.SetRoot(new TTreeDrawNode);
  TTreeDrawNode* a = d.Root()->AddChild(new TTreeDrawNode);
  d.Root()->AddChild(new TTreeDrawNode);
  // The two unit children are at 0.5 and 21.5, in a width of 22.
  EXPECT_EQ(a->XPos(), 0.5);
  d.SetXMirror(true);
  EXPECT_EQ(a->FltX(), 21.5);
  d.SetYMirror(true);
  EXPECT_EQ(a->FltY(), 0.5);
  EXPECT_EQ(d.Root()->FltY(), 60.5);
  d.SetXStretch(2);
  d.SetXOffset(10);
  // 10 + 2 × 21.5 = 53. MapX(0) mirrors 0 to 22, giving 10 + 2 × 22 = 54, and MapY(0) mirrors to
  // the height 61.
  EXPECT_EQ(a->FltX(), 53.0);
  EXPECT_EQ(d.MapX(0), 54.0);
  EXPECT_EQ(d.MapY(0), 61.0);
}

TEST(TreeDrawer, AlignedTerminalsShareTheLastLevel) {
  TTreeDrawer d;
  d.SetRoot(new TNamedNode("root"));
  TTreeDrawNode* a = Add(d.Root(), "a");
  TTreeDrawNode* a1 = Add(a, "a1");
  TTreeDrawNode* b = Add(d.Root(), "b");
  auto levels = [&d] {
    std::vector<std::string> out;
    for (int i = 0; i < d.Levels(); ++i) {
      std::string s;
      for (TTreeDrawNode* n = d.LevelFirst(i); n; n = n->RightNode()) s += (s.empty() ? "" : ",") + n->Text();
      out.push_back(s);
    }
    return out;
  };
  EXPECT_EQ(levels(), std::vector<std::string>({"root", "a,b", "a1"}));
  d.SetAlignTerminals(true);
  // b is terminal, so it leaves level 1 and joins a1's chain on the last level.
  EXPECT_EQ(levels(), std::vector<std::string>({"root", "a", "a1,b"}));
  EXPECT_EQ(b->LeftNode(), a1);
  EXPECT_EQ(d.LevelLast(2), b);
  d.SetLevelSeparation(60);
  EXPECT_EQ(b->YPos(), a1->YPos());
  // A single node is its own last level.
  TTreeDrawer single;
  single.SetAlignTerminals(true);
  single.SetRoot(new TTreeDrawNode);
  EXPECT_EQ(single.Levels(), 1);
  EXPECT_EQ(single.Root()->YPos(), 0.5);
}

// A node whose size depends on where it was placed: a position read from
// inside the placement must not start another one.
class TSelfReadingNode : public TTreeDrawNode {
 public:
  // The width depends on the node's own position, so any read of XPos during placement would start
  // another placement if reads did not guard against it.
  double LeftWidth() const override { return XPos() >= 0 ? 0.5 : 1.0; }
};

TEST(TreeDrawer, PositionReadsDuringPlacementDoNotRecurse) {
  TTreeDrawer d;
  d.SetRoot(new TSelfReadingNode);
  d.Root()->AddChild(new TSelfReadingNode);
  EXPECT_EQ(d.Width(), 1.0);
}

TEST(TreeDrawer, NameConversions) {
  struct Case {
    TTreeOrientation value;
    const char* name;
  };
  for (const Case& c : {Case{oTopDown, "TopDown"}, Case{oLeftRight, "LeftRight"}, Case{oBottomUp, "BottomUp"},
                        Case{oRightLeft, "RightLeft"}}) {
    // Conversion works in both directions for each orientation.
    EXPECT_EQ(TreeOrientationToString(c.value), c.name);
    EXPECT_EQ(StringToTreeOrientation(c.name), c.value);
  }
  // An out-of-range value gives an empty name. Lookup is case-sensitive, and an unknown or empty
  // name gives oTopDown.
  EXPECT_EQ(TreeOrientationToString(static_cast<TTreeOrientation>(4)), "");
  EXPECT_EQ(StringToTreeOrientation("leftright"), oTopDown);
  EXPECT_EQ(StringToTreeOrientation(""), oTopDown);

  struct MCase {
    TTreeDrawMethod value;
    const char* name;
  };
  for (const MCase& c : {MCase{dmBottomUp, "BottomUp"}, MCase{dmWalker, "Walker"}, MCase{dmQP, "QP"}}) {
    EXPECT_EQ(TreeDrawMethodToString(c.value), c.name);
    EXPECT_EQ(StringToTreeDrawMethod(c.name), c.value);
  }
  EXPECT_EQ(TreeDrawMethodToString(static_cast<TTreeDrawMethod>(-1)), "");
  // For methods, an unknown or empty name gives dmWalker, not the default dmBottomUp.
  EXPECT_EQ(StringToTreeDrawMethod(""), dmWalker);
  EXPECT_EQ(StringToTreeDrawMethod("qp"), dmWalker);
}

}  // namespace
}  // namespace vt
