// The tree drawer: parameters, the level chains, the level positions, the
// choice of placement and the final pass that the bottom-up and Walker
// placements share; also the names of methods and orientations.
#include <algorithm>
#include <limits>
#include <vector>

#include "foundation/Lists.h"
#include "layout/TreeDraw.h"
#include "layout/TreeDrawPrivate.h"

namespace vt {

using detail::ForEachPreOrder;
using detail::kNodeInTree;

namespace {

// Restores a flag when a scope ends, also through an exception.
class TFlagGuard {
 public:
  // Saves the flag's value and sets the flag; the destructor writes the saved value back, so a
  // nested guard on a flag that is already set leaves it set.
  explicit TFlagGuard(bool& flag) : FFlag(flag), FOld(flag) { flag = true; }
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

}  // namespace

// ---------------------------------------------------------------------------
// Name conversions

std::string TreeOrientationToString(TTreeOrientation value) {
  // Each enumerator has its own name; a value outside the enumeration falls through to the empty
  // string.
  switch (value) {
    case oTopDown:
      return "TopDown";
    case oLeftRight:
      return "LeftRight";
    case oBottomUp:
      return "BottomUp";
    case oRightLeft:
      return "RightLeft";
  }
  return "";
}

std::string TreeDrawMethodToString(TTreeDrawMethod value) {
  switch (value) {
    case dmBottomUp:
      return "BottomUp";
    case dmWalker:
      return "Walker";
    case dmQP:
      return "QP";
  }
  return "";
}

TTreeOrientation StringToTreeOrientation(const std::string& text) {
  if (text == "LeftRight") return oLeftRight;
  if (text == "BottomUp") return oBottomUp;
  if (text == "RightLeft") return oRightLeft;
  return oTopDown;
}

TTreeDrawMethod StringToTreeDrawMethod(const std::string& text) {
  if (text == "BottomUp") return dmBottomUp;
  if (text == "QP") return dmQP;
  return dmWalker;
}

// ---------------------------------------------------------------------------
// TTreeDrawer

TTreeDrawer::TTreeDrawer() = default;

TTreeDrawer::~TTreeDrawer() {
  SetRoot(nullptr);
}

void TTreeDrawer::SetRoot(TTreeDrawNode* ANode) {
  // Setting the current root again does nothing, so the check below can only throw for the root of
  // another drawer.
  if (ANode == FRoot) return;
  if (ANode) {
    // A node with a parent is detached first. A parentless node that is already a drawer's root
    // cannot be shared, because each drawer deletes its own root.
    if (ANode->FParent)
      ANode->Pull();  // out of whatever tree held it, this one included
    else if (ANode->FDrawer && ANode->FDrawer->FRoot == ANode)
      throw ETreeDrawError(Fmt(kNodeInTree, ANode->Text()));
  }
  TTreeDrawNode* old = FRoot;
  FRoot = nullptr;
  delete old;
  // The level chains hold plain pointers into the old tree and must not outlive it.
  FLevelFirst.clear();
  FLevelLast.clear();
  FRoot = ANode;
  if (ANode) {
    ForEachPreOrder(ANode, [this](TTreeDrawNode* node, int) {
      node->FDrawer = this;
      return true;
    });
    ANode->FNextChild = nullptr;
    ANode->FPrevChild = nullptr;
  }
  StructureModified();
}

void TTreeDrawer::SetDrawMethod(TTreeDrawMethod value) {
  // Each setter calls Modified only when the value really changes, so writing the same value again
  // starts no new placement.
  bool changed = value != FDrawMethod;
  FDrawMethod = value;
  if (changed) Modified();
}

void TTreeDrawer::SetOrientation(TTreeOrientation value) {
  bool changed = value != FOrientation;
  FOrientation = value;
  if (changed) Modified();
}

void TTreeDrawer::SetLevelSeparation(double value) {
  bool changed = value != FLevelSeparation;
  FLevelSeparation = value;
  if (changed) Modified();
}

void TTreeDrawer::SetMinLevelSeparation(double value) {
  bool changed = value != FMinLevelSeparation;
  FMinLevelSeparation = value;
  if (changed) Modified();
}

void TTreeDrawer::SetNodeSeparation(double value) {
  bool changed = value != FNodeSeparation;
  FNodeSeparation = value;
  if (changed) Modified();
}

void TTreeDrawer::SetAlignTerminals(bool value) {
  bool changed = value != FAlignTerminals;
  FAlignTerminals = value;
  // Terminal alignment changes how BuildLevelChains links the nodes, so this setting needs
  // StructureModified, not just Modified.
  if (changed) StructureModified();
}

void TTreeDrawer::SetAlignLevels(bool value) {
  bool changed = value != FAlignLevels;
  FAlignLevels = value;
  if (changed) Modified();
}

void TTreeDrawer::SetAlignParents(TTreeAlignParents value) {
  bool changed = value != FAlignParents;
  FAlignParents = value;
  if (changed) Modified();
}

void TTreeDrawer::SetXStretch(double value) {
  FXStretch = value;
  FXSize = value * FWidth;
}

void TTreeDrawer::SetYStretch(double value) {
  FYStretch = value;
  FYSize = value * FHeight;
}

void TTreeDrawer::SetXSize(double value) {
  FXSize = value;
  // With a zero width the stretch cannot be derived and keeps its old value; otherwise width 200
  // and size 300 give stretch 1.5.
  if (FWidth != 0.0) FXStretch = value / FWidth;
}

void TTreeDrawer::SetYSize(double value) {
  FYSize = value;
  if (FHeight != 0.0) FYStretch = value / FHeight;
}

int TTreeDrawer::Levels() {
  UpdateStructure();
  return static_cast<int>(FLevelFirst.size());
}

double TTreeDrawer::Width() {
  UpdatePlacement();
  return FWidth;
}

double TTreeDrawer::Height() {
  UpdatePlacement();
  return FHeight;
}

int TTreeDrawer::W() {
  return RoundHalfEven(Width() + 0.5);
}
int TTreeDrawer::H() {
  return RoundHalfEven(Height() + 0.5);
}
int TTreeDrawer::XS() const {
  return RoundHalfEven(FXSize + 0.5);
}
int TTreeDrawer::YS() const {
  return RoundHalfEven(FYSize + 0.5);
}
int TTreeDrawer::X0() const {
  return RoundHalfEven(FXOffset);
}
int TTreeDrawer::Y0() const {
  return RoundHalfEven(FYOffset);
}

// The corner as the sum of two rounded values, held to the integer range
// like every rounded coordinate instead of overflowing.
static int RoundedSum(double AOffset, double ASize) {
  // Each value is rounded on its own and the two are added in 64 bits, so two ints near the limit
  // cannot overflow before the clamp.
  const long long sum = static_cast<long long>(RoundHalfEven(AOffset)) + RoundHalfEven(ASize);
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int TTreeDrawer::X1() const {
  return RoundedSum(FXOffset, FXSize);
}
int TTreeDrawer::Y1() const {
  return RoundedSum(FYOffset, FYSize);
}

double TTreeDrawer::MapX(double x) const {
  // Mirroring flips x within the placed width before stretching and offsetting: width 100, x 30,
  // stretch 2 and offset 10 give 150 mirrored and 70 plain.
  return (FXMirror ? FWidth - x : x) * FXStretch + FXOffset;
}
double TTreeDrawer::MapY(double y) const {
  return (FYMirror ? FHeight - y : y) * FYStretch + FYOffset;
}

void TTreeDrawer::CheckLevel(int ALev) const {
  if (ALev < 0 || static_cast<size_t>(ALev) >= FLevelFirst.size())
    throw EListError(Fmt(SListIndexError, ALev));
}

// The level lists hold plain node references, so they are brought up to
// date before they are read: after a structure change they may name nodes
// that no longer exist.
void TTreeDrawer::LevelSize(int ALev, double& AAbove, double& ABelow) {
  UpdateStructure();
  CheckLevel(ALev);
  AAbove = 0.0;
  ABelow = 0.0;
  // An empty chain leaves both extents at 0. With aligned terminals, a level other than the
  // deepest whose nodes are all terminals has such an empty chain.
  for (TTreeDrawNode* node = FLevelFirst[static_cast<size_t>(ALev)]; node; node = node->FRightNode) {
    AAbove = std::max(AAbove, node->Above());
    ABelow = std::max(ABelow, node->Below());
  }
}

double TTreeDrawer::GetLevelAbove(int ALev) {
  double above = 0.0, below = 0.0;
  LevelSize(ALev, above, below);
  return above;
}

double TTreeDrawer::GetLevelBelow(int ALev) {
  double above = 0.0, below = 0.0;
  LevelSize(ALev, above, below);
  return below;
}

// Nothing is placed here, so the y is the one from the last placement; a level with an empty chain
// reports 0.
double TTreeDrawer::GetLevelY(int ALev) {
  UpdateStructure();
  CheckLevel(ALev);
  TTreeDrawNode* first = FLevelFirst[static_cast<size_t>(ALev)];
  return first ? static_cast<double>(first->Y()) : 0.0;
}

TTreeDrawNode* TTreeDrawer::LevelFirst(int ALev) {
  UpdateStructure();
  CheckLevel(ALev);
  return FLevelFirst[static_cast<size_t>(ALev)];
}

TTreeDrawNode* TTreeDrawer::LevelLast(int ALev) {
  UpdateStructure();
  CheckLevel(ALev);
  return FLevelLast[static_cast<size_t>(ALev)];
}

void TTreeDrawer::UpdateStructure() {
  if (!FRoot) {
    FLevelFirst.clear();
    FLevelLast.clear();
    return;
  }
  // Without a root the chains are emptied on every call, whatever the flag says; otherwise they
  // are rebuilt only after a structure change.
  if (!FModifiedStructure) return;
  BuildLevelChains();
  FModifiedStructure = false;
  Modified();
}

void TTreeDrawer::BuildLevelChains() {
  FLevelFirst.clear();
  FLevelLast.clear();
  TTreeDrawNode* firstTerminal = nullptr;
  TTreeDrawNode* lastTerminal = nullptr;
  FRoot->FPrevChild = nullptr;
  ForEachPreOrder(FRoot, [&](TTreeDrawNode* node, int depth) {
    size_t lev = static_cast<size_t>(depth);
    // In pre-order, depth grows by at most one from one node to the next, so a single push_back
    // always reaches the new level.
    if (FLevelFirst.size() <= lev) FLevelFirst.push_back(nullptr);
    if (FLevelLast.size() <= lev) FLevelLast.push_back(nullptr);
    // Aligned terminals join one chain across all depths, and every other node joins the chain of
    // its own depth. Pre-order meets each chain's nodes left to right, so appending keeps them in
    // order.
    bool aligned = FAlignTerminals && node->IsTerminal();
    TTreeDrawNode* left;
    if (aligned) {
      if (!firstTerminal) firstTerminal = node;
      left = lastTerminal;
    } else {
      if (!FLevelFirst[lev]) FLevelFirst[lev] = node;
      left = FLevelLast[lev];
    }
    node->FLeftNode = left;
    if (left) left->FRightNode = node;
    node->FRightNode = nullptr;
    if (aligned)
      lastTerminal = node;
    else
      FLevelLast[lev] = node;
    TTreeDrawNode* prev = nullptr;
    for (TTreeDrawNode* child = node->FFirstChild; child; child = child->FNextChild) {
      child->FPrevChild = prev;
      prev = child;
    }
    return true;
  });
  // The terminal chain replaces the deepest level's chain. Example: root A with terminal B and
  // child C, where C has terminal D, gives level 0 A, level 1 C, and level 2 B then D.
  if (FAlignTerminals && !FLevelFirst.empty() && firstTerminal) {
    FLevelFirst.back() = firstTerminal;
    FLevelLast.back() = lastTerminal;
  }
}

void TTreeDrawer::UpdatePlacement() {
  // While Place runs, the flag makes this return at once, so a query made during placing reads the
  // positions as they stand instead of starting a nested placement.
  if (FPlacing) return;
  UpdateStructure();
  if (FModifiedNodes) Place();
  FModifiedNodes = false;
}

void TTreeDrawer::Place() {
  TFlagGuard placing(FPlacing);
  UpdateStructure();
  FWidth = 0.0;
  FHeight = 0.0;
  PlaceLevels();
  PlaceNodes();
  FXSize = FXStretch * FWidth;
  FYSize = FYStretch * FHeight;
}

void TTreeDrawer::PlaceNodes() {
  // Aligned terminals always get the bottom-up placement. Otherwise only dmWalker selects Walker,
  // so dmQP also places bottom-up.
  if (FAlignTerminals || FDrawMethod != dmWalker)
    PlaceBottomUp();
  else
    PlaceWalker();
}

void TTreeDrawer::PlaceLevels() {
  int n = Levels();
  if (n < 1) return;
  auto setLevelY = [this](int lev, double y) {
    for (TTreeDrawNode* node = FLevelFirst[static_cast<size_t>(lev)]; node; node = node->FRightNode)
      node->FYPos = y;
  };
  double above = 0.0, below = 0.0;
  LevelSize(0, above, below);
  double y = above;
  setLevelY(0, y);
  for (int i = 1; i < n; ++i) {
    double belowPrev = below;
    LevelSize(i, above, below);
    double s = FLevelSeparation;
    if (FAlignLevels) {
      // The gap is the clear space between the lowest edge of the level above and the highest edge
      // of this one; if it is short of the minimum, the separation grows by the shortfall.
      // Separation 40, below 15, above 30, minimum 10: gap -5, s 55, resulting gap 10.
      double g = FLevelSeparation - belowPrev - above;
      if (g < FMinLevelSeparation) s = s + FMinLevelSeparation - g;
    }
    y = y + s;
    setLevelY(i, y);
  }
  FHeight = y + below;
}

void TTreeDrawer::FinalPass() {
  FLeft = 0.0;
  if (!FRoot) return;
  // shiftAt[k]: the sum of the modifiers above a node at depth k.
  std::vector<double> shiftAt(1, 0.0);
  // In pre-order, the last node visited at depth k-1 is the current node's parent, so shiftAt[k]
  // holds exactly its ancestors' modifiers; a node's own modifier moves only its descendants.
  ForEachPreOrder(FRoot, [&](TTreeDrawNode* node, int depth) {
    size_t k = static_cast<size_t>(depth);
    node->FXPos = node->FXPos + shiftAt[k];
    FWidth = std::max(FWidth, node->FXPos + node->After());
    FLeft = std::min(FLeft, node->FXPos - node->Before());
    if (shiftAt.size() <= k + 1) shiftAt.resize(k + 2);
    shiftAt[k + 1] = shiftAt[k] + node->FXMod;
    return true;
  });
  // A node reaching left of 0 shifts the whole tree right: FLeft -12 moves every x by 12 and adds
  // 12 to the width.
  if (FLeft < 0.0) {
    double shift = -FLeft;
    ForEachPreOrder(FRoot, [shift](TTreeDrawNode* node, int) {
      node->FXPos += shift;
      return true;
    });
    FWidth = FWidth - FLeft;
  }
}

}  // namespace vt
