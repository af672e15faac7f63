// Draw tree nodes: the tree links, the structure operations, the extents in
// the layout frame and the placed coordinates.
#include <algorithm>
#include <vector>

#include "layout/TreeDraw.h"
#include "layout/TreeDrawPrivate.h"

namespace vt {

using detail::ForEachPreOrder;
using detail::kCircularMove;
using detail::kInsertNearRoot;
using detail::kNodeInTree;

// Pulling first unlinks the node from its parent's chain and count; DeleteChildren then frees the
// descendants without recursing through their destructors.
TTreeDrawNode::~TTreeDrawNode() {
  if (FParent) Pull();
  DeleteChildren();
}

std::string TTreeDrawNode::Text() const {
  return "";
}
int TTreeDrawNode::Count() const {
  // A node whose IsTerminal is overridden to say true reports no children here even when
  // ChildCount is not zero.
  return IsTerminal() ? 0 : FChildCount;
}
bool TTreeDrawNode::IsTerminal() const {
  return FChildCount == 0;
}
double TTreeDrawNode::Width() const {
  return LeftWidth() + RightWidth();
}
double TTreeDrawNode::LeftWidth() const {
  return 0.5;
}
double TTreeDrawNode::RightWidth() const {
  return 0.5;
}
double TTreeDrawNode::Height() const {
  return TopHeight() + BottomHeight();
}
double TTreeDrawNode::TopHeight() const {
  return 0.5;
}
double TTreeDrawNode::BottomHeight() const {
  return 0.5;
}

TTreeDrawNode* TTreeDrawNode::PrevChild() const {
  // Reading a derived link may rebuild the drawer's level chains first; a node without drawer
  // returns the stored value.
  if (FDrawer) FDrawer->UpdateStructure();
  return FPrevChild;
}

TTreeDrawNode* TTreeDrawNode::LeftNode() const {
  if (FDrawer) FDrawer->UpdateStructure();
  return FLeftNode;
}

TTreeDrawNode* TTreeDrawNode::RightNode() const {
  if (FDrawer) FDrawer->UpdateStructure();
  return FRightNode;
}

int TTreeDrawNode::Level() const {
  int level = 0;
  for (const TTreeDrawNode* node = FParent; node; node = node->FParent) ++level;
  return level;
}

int TTreeDrawNode::Index() const {
  if (!FParent) return -1;
  const TTreeDrawNode* parent = FParent;
  // A repeated query for the same child costs no walk.
  if (parent->FCursorNode == this) return parent->FCursorIdx;
  int index = -1;
  // A child after the cursor is found by walking forward from the cursor; one before it falls
  // through to counting from the first child.
  if (parent->FCursorNode) {
    int i = parent->FCursorIdx;
    for (const TTreeDrawNode* node = parent->FCursorNode; node; node = node->FNextChild, ++i)
      if (node == this) {
        index = i;
        break;
      }
  }
  if (index < 0) {
    index = 0;
    for (const TTreeDrawNode* node = parent->FFirstChild; node && node != this; node = node->FNextChild)
      ++index;
  }
  // Remembering this child lets a following Index or GetItem of a later child resume from here.
  parent->FCursorIdx = index;
  parent->FCursorNode = const_cast<TTreeDrawNode*>(this);
  return index;
}

TTreeDrawNode* TTreeDrawNode::GetItem(int Idx) const {
  if (Idx < 0 || Idx >= FChildCount) return nullptr;
  // The last child is read directly, so Item(ChildCount-1) never walks the chain.
  if (Idx == FChildCount - 1) return FLastChild;
  TTreeDrawNode* node = FFirstChild;
  int i = 0;
  // The cursor helps only for positions at or after it: GetItem(2) after GetItem(5) walks again
  // from the first child.
  if (FCursorNode && FCursorIdx <= Idx) {
    node = FCursorNode;
    i = FCursorIdx;
  }
  for (; node && i < Idx; ++i) node = node->FNextChild;
  if (node) {
    FCursorIdx = i;
    FCursorNode = node;
  }
  return node;
}

double TTreeDrawNode::Before() const {
  // Before and After are the extents along a level, Above and Below those across levels; for
  // oLeftRight the level runs along the node's height, bottom first.
  switch (FDrawer ? FDrawer->Orientation() : oTopDown) {
    case oTopDown:
      return LeftWidth();
    case oLeftRight:
      return BottomHeight();
    case oBottomUp:
      return RightWidth();
    case oRightLeft:
      return TopHeight();
  }
  return 0.0;
}

double TTreeDrawNode::After() const {
  switch (FDrawer ? FDrawer->Orientation() : oTopDown) {
    case oTopDown:
      return RightWidth();
    case oLeftRight:
      return TopHeight();
    case oBottomUp:
      return LeftWidth();
    case oRightLeft:
      return BottomHeight();
  }
  return 0.0;
}

double TTreeDrawNode::Above() const {
  switch (FDrawer ? FDrawer->Orientation() : oTopDown) {
    case oTopDown:
      return TopHeight();
    case oLeftRight:
      return LeftWidth();
    case oBottomUp:
      return BottomHeight();
    case oRightLeft:
      return RightWidth();
  }
  return 0.0;
}

double TTreeDrawNode::Below() const {
  switch (FDrawer ? FDrawer->Orientation() : oTopDown) {
    case oTopDown:
      return BottomHeight();
    case oLeftRight:
      return RightWidth();
    case oBottomUp:
      return TopHeight();
    case oRightLeft:
      return LeftWidth();
  }
  return 0.0;
}

double TTreeDrawNode::XPos() const {
  // Reading a position first brings the drawer's placement up to date when changes are pending.
  if (FDrawer) FDrawer->UpdatePlacement();
  return FXPos;
}

double TTreeDrawNode::YPos() const {
  if (FDrawer) FDrawer->UpdatePlacement();
  return FYPos;
}

double TTreeDrawNode::FltX() const {
  // FltX0 through FltY1 subtract or add LeftWidth, RightWidth, TopHeight and BottomHeight around
  // this mapped point.
  return FDrawer ? FDrawer->MapX(XPos()) : XPos();
}
double TTreeDrawNode::FltY() const {
  return FDrawer ? FDrawer->MapY(YPos()) : YPos();
}
double TTreeDrawNode::FltX0() const {
  return FltX() - LeftWidth();
}
double TTreeDrawNode::FltX1() const {
  return FltX() + RightWidth();
}
double TTreeDrawNode::FltY0() const {
  return FltY() - TopHeight();
}
double TTreeDrawNode::FltY1() const {
  return FltY() + BottomHeight();
}
// Halves go to even: 2.5 gives 2 and 3.5 gives 4.
int TTreeDrawNode::X() const {
  return RoundHalfEven(FltX());
}
int TTreeDrawNode::Y() const {
  return RoundHalfEven(FltY());
}
int TTreeDrawNode::X0() const {
  return RoundHalfEven(FltX0());
}
int TTreeDrawNode::Y0() const {
  return RoundHalfEven(FltY0());
}
int TTreeDrawNode::X1() const {
  return RoundHalfEven(FltX1());
}
int TTreeDrawNode::Y1() const {
  return RoundHalfEven(FltY1());
}

void TTreeDrawNode::StructureModified() const {
  if (FDrawer) FDrawer->StructureModified();
}

void TTreeDrawNode::Modified() {
  if (FDrawer) FDrawer->Modified();
}

TTreeDrawNode* TTreeDrawNode::PreviousSibling() const {
  if (!FParent || FParent->FFirstChild == this) return nullptr;
  // FPrevChild is used only when it still leads back to this node under the same parent; otherwise
  // the chain is walked from the first child.
  if (FPrevChild && FPrevChild->FParent == FParent && FPrevChild->FNextChild == this) return FPrevChild;
  TTreeDrawNode* node = FParent->FFirstChild;
  while (node && node->FNextChild != this) node = node->FNextChild;
  return node;
}

// Adding a node that is still linked elsewhere would leave two owners (or a
// cycle, for an ancestor), so only detached nodes are taken.
void TTreeDrawNode::CheckDetached(const TTreeDrawNode* ANode) const {
  // Refused are the node itself, a node with a parent, a drawer's root and an ancestor of this
  // node; only a node with children can be an ancestor.
  bool inTree = ANode == this || ANode->FParent != nullptr ||
                (ANode->FDrawer && ANode->FDrawer->Root() == ANode) ||
                (ANode->FFirstChild && DescendantOf(ANode));
  if (inTree) throw ETreeDrawError(Fmt(kNodeInTree, ANode->Text()));
}

// Links ANode under AParent's drawer: the whole subtree follows, so that
// every node of a tree reaches the drawer that places it.
void TTreeDrawNode::Adopt(TTreeDrawNode* ANode, TTreeDrawNode* AParent) {
  ANode->FParent = AParent;
  TTreeDrawer* drawer = AParent->FDrawer;
  // When ANode already has this drawer, its descendants are not visited; otherwise the whole
  // subtree is given the new drawer.
  if (ANode->FDrawer == drawer) return;
  ForEachPreOrder(ANode, [drawer](TTreeDrawNode* node, int) {
    node->FDrawer = drawer;
    return true;
  });
}

TTreeDrawNode* TTreeDrawNode::AddChild(TTreeDrawNode* ANode) {
  if (!ANode) return nullptr;
  CheckDetached(ANode);
  Adopt(ANode, this);
  ANode->FNextChild = nullptr;
  // The new child's FPrevChild comes from the old last child, so PreviousSibling can take its
  // shortcut.
  ANode->FPrevChild = FLastChild;
  if (FLastChild)
    FLastChild->FNextChild = ANode;
  else
    FFirstChild = ANode;
  FLastChild = ANode;
  ++FChildCount;
  // Every change to the child list forgets the Item/Index cursor, whose position could now be off
  // by one.
  ChildrenChanged();
  StructureModified();
  return ANode;
}

TTreeDrawNode* TTreeDrawNode::InsertLeft(TTreeDrawNode* ANode) {
  if (!ANode) return nullptr;
  if (!FParent) throw ETreeDrawError(Fmt(kInsertNearRoot, ANode->Text()));
  CheckDetached(ANode);
  // The previous sibling is found before relinking, while this node is still its successor.
  TTreeDrawNode* prev = PreviousSibling();
  Adopt(ANode, FParent);
  ANode->FNextChild = this;
  ANode->FPrevChild = prev;
  if (prev)
    prev->FNextChild = ANode;
  else
    FParent->FFirstChild = ANode;
  FPrevChild = ANode;
  ++FParent->FChildCount;
  FParent->ChildrenChanged();
  StructureModified();
  return ANode;
}

TTreeDrawNode* TTreeDrawNode::InsertRight(TTreeDrawNode* ANode) {
  if (!ANode) return nullptr;
  if (!FParent) throw ETreeDrawError(Fmt(kInsertNearRoot, ANode->Text()));
  CheckDetached(ANode);
  Adopt(ANode, FParent);
  // ANode takes over this node's successor; when there is none it becomes the parent's last child.
  ANode->FNextChild = FNextChild;
  ANode->FPrevChild = this;
  if (FNextChild)
    FNextChild->FPrevChild = ANode;
  else
    FParent->FLastChild = ANode;
  FNextChild = ANode;
  ++FParent->FChildCount;
  FParent->ChildrenChanged();
  StructureModified();
  return ANode;
}

TTreeDrawNode* TTreeDrawNode::MoveToLeft(TTreeDrawNode* ANode) {
  if (!ANode || ANode == this) return ANode;
  // Moving an ancestor of this node next to it would put the ancestor inside its own subtree.
  if (DescendantOf(ANode)) throw ETreeDrawError(Fmt(kCircularMove, ANode->Text()));
  // Checked before the pull, so that a refused move leaves the tree intact.
  if (!FParent) throw ETreeDrawError(Fmt(kInsertNearRoot, ANode->Text()));
  // A drawer's root has no parent to leave; it is refused before the pull so that the tree stays
  // intact.
  if (!ANode->FParent && ANode->FDrawer && ANode->FDrawer->Root() == ANode)
    throw ETreeDrawError(Fmt(kNodeInTree, ANode->Text()));
  // After the pull ANode is detached, so the CheckDetached of InsertLeft passes, and ANode keeps
  // its drawer until Adopt.
  ANode->Pull();
  return InsertLeft(ANode);
}

TTreeDrawNode* TTreeDrawNode::MoveToRight(TTreeDrawNode* ANode) {
  if (!ANode || ANode == this) return ANode;
  if (DescendantOf(ANode)) throw ETreeDrawError(Fmt(kCircularMove, ANode->Text()));
  if (!FParent) throw ETreeDrawError(Fmt(kInsertNearRoot, ANode->Text()));
  if (!ANode->FParent && ANode->FDrawer && ANode->FDrawer->Root() == ANode)
    throw ETreeDrawError(Fmt(kNodeInTree, ANode->Text()));
  ANode->Pull();
  return InsertRight(ANode);
}

TTreeDrawNode* TTreeDrawNode::Pull() {
  if (TTreeDrawNode* parent = FParent) {
    TTreeDrawNode* prev = PreviousSibling();
    // The only child empties the list, the first child hands the head to its successor, and any
    // other child is bridged over by its previous sibling, which exists because this node is not
    // first.
    if (parent->FChildCount == 1) {
      parent->FFirstChild = nullptr;
      parent->FLastChild = nullptr;
    } else if (parent->FFirstChild == this) {
      parent->FFirstChild = FNextChild;
    } else {
      prev->FNextChild = FNextChild;
      if (parent->FLastChild == this) parent->FLastChild = prev;
    }
    // The successor's FPrevChild now skips this node; it is nil when this node was the first
    // child.
    if (FNextChild) FNextChild->FPrevChild = prev;
    --parent->FChildCount;
    parent->ChildrenChanged();
    FParent = nullptr;
    FPrevChild = nullptr;
    StructureModified();
  }
  // The next link is cleared even for a node without parent, so a pulled node never points into
  // its old chain.
  FNextChild = nullptr;
  return this;
}

// Frees the subtree in pre-order without recursion: each node's children
// are taken over before it is freed, so its own destructor finds none.
void TTreeDrawNode::DeleteChildren() {
  std::vector<TTreeDrawNode*> pending;
  auto takeChildren = [&pending](TTreeDrawNode* node) {
    size_t base = pending.size();
    for (TTreeDrawNode* child = node->FFirstChild; child; child = child->FNextChild) pending.push_back(child);
    // Reversing puts the first child on top of the stack, so nodes are freed in pre-order: a node,
    // its first child's subtree, then the next sibling.
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(base), pending.end());
    node->FFirstChild = nullptr;
    node->FLastChild = nullptr;
    node->FChildCount = 0;
    node->ChildrenChanged();
  };
  takeChildren(this);
  while (!pending.empty()) {
    TTreeDrawNode* node = pending.back();
    pending.pop_back();
    takeChildren(node);
    // With its parent link cleared and its children already taken, the node's destructor neither
    // pulls nor frees anything more.
    node->FParent = nullptr;
    node->FNextChild = nullptr;
    node->FPrevChild = nullptr;
    delete node;
  }
}

void TTreeDrawNode::Prune() {
  // A childless node returns without marking the drawer's structure modified.
  if (!FFirstChild) return;
  DeleteChildren();
  StructureModified();
}

bool TTreeDrawNode::DescendantOf(const TTreeDrawNode* ANode) const {
  if (!ANode) return false;
  // The walk starts at the parent, so a node is never its own ancestor: a.DescendantOf(a) is
  // false.
  for (const TTreeDrawNode* node = FParent; node; node = node->FParent)
    if (node == ANode) return true;
  return false;
}

}  // namespace vt
