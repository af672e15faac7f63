/*
 * Builds its own copy of a drawer's tree and places it with plain recursive code, so tests can
 * compare the engine's results against it. Mirror copies each node into a TRefNode and turns its
 * extents into the layout frame. BuildLevels links each level into a left-to-right chain.
 * PlaceLevels sets each level's y, then either the Walker pass (FirstWalk with Apportion) or the
 * bottom-up walk sets preliminary x and mod. FinalPass adds the accumulated mods and shifts
 * everything right if any box reaches past 0. ReferencePlace makes one TReference per call and
 * calls Place once.
 */
#include "ReferencePlacement.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace vt::test {
namespace {

// One mirrored node. before and after are the extents along its level, above and below the extents
// across it. left and right are its neighbours in one chain, and each chain is read left to right.
struct TRefNode {
  TTreeDrawNode* node = nullptr;
  double before = 0.0, after = 0.0, above = 0.0, below = 0.0;
  bool terminal = true;
  TRefNode* parent = nullptr;
  // Children in the drawer's order, so front() is the leftmost child.
  std::vector<TRefNode*> kids;
  TRefNode* left = nullptr;  // level neighbours
  TRefNode* right = nullptr;
  // Until FinalPass, x is relative to the ancestors' mods, and mod is added to every descendant. y
  // is the line of the node's level.
  double x = 0.0, mod = 0.0, y = 0.0;
};

using TSpan = std::pair<double, double>;

class TReference {
 public:
  // FWalker picks the Walker pass only for dmWalker without aligned terminals; dmQP and every
  // other case take the bottom-up walk.
  explicit TReference(const TTreeDrawer& d)
      : FOrientation(d.Orientation()),
        FLevelSeparation(d.LevelSeparation()),
        FMinLevelSeparation(d.MinLevelSeparation()),
        FNodeSeparation(d.NodeSeparation()),
        FAlignTerminals(d.AlignTerminals()),
        FAlignLevels(d.AlignLevels()),
        FAlignParents(d.AlignParents()),
        FWalker(d.DrawMethod() == dmWalker && !d.AlignTerminals()) {
    // With no root, FRoot stays null and Place returns empty vectors with zero width and height.
    if (d.Root()) FRoot = Mirror(d.Root(), nullptr);
  }

  TReferencePlacement Place() {
    FWidth = 0.0;
    FHeight = 0.0;
    if (FRoot) {
      // The chains must exist before anything else: PlaceLevels walks them, and FirstWalk and
      // Apportion read the left links.
      BuildLevels();
      PlaceLevels();
      if (FWalker)
        PlaceWalker();
      else
        PlaceBottomUp();
    }
    TReferencePlacement out;
    for (const auto& n : FAll) {  // FAll is in pre-order
      out.nodes.push_back(n->node);
      out.x.push_back(n->x);
      out.mod.push_back(n->mod);
      out.y.push_back(n->y);
    }
    out.width = FWidth;
    out.height = FHeight;
    return out;
  }

 private:
  TTreeOrientation FOrientation;
  double FLevelSeparation, FMinLevelSeparation, FNodeSeparation;
  bool FAlignTerminals, FAlignLevels;
  TTreeAlignParents FAlignParents;
  bool FWalker;

  std::vector<std::unique_ptr<TRefNode>> FAll;
  TRefNode* FRoot = nullptr;
  std::vector<TRefNode*> FLevelFirst, FLevelLast;
  TRefNode* FFirstTerminal = nullptr;
  TRefNode* FLastTerminal = nullptr;
  double FWidth = 0.0, FHeight = 0.0, FLeft = 0.0, FCursor = 0.0;

  // The node's extents in the layout frame of the orientation.
  TRefNode* Mirror(TTreeDrawNode* node, TRefNode* parent) {
    // The record is pushed before the children are mirrored, which is what puts FAll in pre-order.
    FAll.push_back(std::make_unique<TRefNode>());
    TRefNode* r = FAll.back().get();
    r->node = node;
    r->parent = parent;
    r->terminal = node->IsTerminal();
    const double lw = node->LeftWidth(), rw = node->RightWidth();
    const double th = node->TopHeight(), bh = node->BottomHeight();
    // Example: extents left 10, right 20, top 3, bottom 4 under oLeftRight give before 4, after 3,
    // above 10, below 20. A value outside the four cases keeps all extents at 0.
    switch (FOrientation) {
      case oTopDown:
        r->before = lw, r->after = rw, r->above = th, r->below = bh;
        break;
      case oLeftRight:
        r->before = bh, r->after = th, r->above = lw, r->below = rw;
        break;
      case oBottomUp:
        r->before = rw, r->after = lw, r->above = bh, r->below = th;
        break;
      case oRightLeft:
        r->before = th, r->after = bh, r->above = rw, r->below = lw;
        break;
    }
    for (TTreeDrawNode* c = node->FirstChild(); c; c = c->NextChild()) r->kids.push_back(Mirror(c, r));
    return r;
  }

  // ---- Level chains and level positions.

  void BuildLevels() {
    BuildLevelChains(FRoot, 0);
    // Every node on the deepest level is terminal, so with aligned terminals that level's chain is
    // still empty here. It takes the chain of all terminals, so each terminal gets the deepest
    // level's y.
    if (FAlignTerminals && !FLevelFirst.empty()) {
      FLevelFirst.back() = FFirstTerminal;
      FLevelLast.back() = FLastTerminal;
    }
  }

  // A pre-order visit appends each node at the right end of its chain, so each chain runs left to
  // right. Depth grows by one per call, so each new level needs one push at most.
  void BuildLevelChains(TRefNode* n, size_t lev) {
    if (FLevelFirst.size() <= lev) FLevelFirst.push_back(nullptr);
    if (FLevelLast.size() <= lev) FLevelLast.push_back(nullptr);
    const bool aligned = FAlignTerminals && n->terminal;
    TRefNode* left;
    if (aligned) {
      if (!FFirstTerminal) FFirstTerminal = n;
      left = FLastTerminal;
    } else {
      if (!FLevelFirst[lev]) FLevelFirst[lev] = n;
      left = FLevelLast[lev];
    }
    n->left = left;
    if (left) left->right = n;
    n->right = nullptr;
    if (aligned)
      FLastTerminal = n;
    else
      FLevelLast[lev] = n;
    for (TRefNode* k : n->kids) BuildLevelChains(k, lev + 1);
  }

  // For an empty chain both sizes are 0.
  void LevelSize(size_t lev, double& above, double& below) const {
    above = 0.0;
    below = 0.0;
    for (TRefNode* n = FLevelFirst[lev]; n; n = n->right) {
      above = std::max(above, n->above);
      below = std::max(below, n->below);
    }
  }

  void SetLevelY(size_t lev, double y) {
    for (TRefNode* n = FLevelFirst[lev]; n; n = n->right) n->y = y;
  }

  // Level 0's line sits at its tallest above-extent, so the top edge is 0. Example with
  // FAlignLevels: separation 60, previous below 15, this above 40 gives g = 5. If g is under a
  // minimum of 10, s = 60 + 10 - 5 = 65.
  void PlaceLevels() {
    const size_t n = FLevelFirst.size();
    if (n < 1) return;
    double a, b;
    LevelSize(0, a, b);
    double y = a;
    SetLevelY(0, y);
    for (size_t i = 1; i < n; ++i) {
      const double bPrev = b;
      LevelSize(i, a, b);
      double s = FLevelSeparation;
      if (FAlignLevels) {
        const double g = FLevelSeparation - bPrev - a;
        if (g < FMinLevelSeparation) s = s + FMinLevelSeparation - g;
      }
      y = y + s;
      SetLevelY(i, y);
    }
    // The height ends at the deepest level's largest below-extent.
    FHeight = y + b;
  }

  // ---- The final pass.

  void FinalPass() {
    // FLeft starts at 0, so only a box reaching left of 0 causes a shift.
    FLeft = 0.0;
    // Each node ends at its own x plus the mods of all its proper ancestors.
    ApplyModifiers(FRoot, 0.0);
    if (FLeft < 0.0) {
      const double shift = -FLeft;
      // Example: a leftmost box edge at -3 moves every x right by 3 and widens FWidth by 3.
      for (auto& n : FAll) n->x = n->x + shift;
      FWidth = FWidth - FLeft;
    }
  }

  void ApplyModifiers(TRefNode* n, double d) {
    n->x = n->x + d;
    // FWidth only grows here, so it keeps the larger of its starting value and the rightmost box
    // edge.
    FWidth = std::max(FWidth, n->x + n->after);
    FLeft = std::min(FLeft, n->x - n->before);
    for (TRefNode* k : n->kids) ApplyModifiers(k, d + n->mod);
  }

  // ---- Bottom-up.

  void PlaceBottomUp() {
    // FCursor moves right over the terminals in pre-order, and each terminal is packed right after
    // the previous one.
    FCursor = 0.0;
    const TSpan span = BottomUpWalk(FRoot);
    FWidth = span.second - span.first;
    // The engine runs the final pass whether or not a parent was widened, so
    // that every box is measured into the extent.
    FinalPass();
  }

  // Returns the span along the level covered by the subtree's terminal boxes, widened when a
  // parent's own box is wider.
  TSpan BottomUpWalk(TRefNode* n) {
    n->mod = 0.0;
    if (n->terminal) {
      // No separation is added while the cursor is still 0, which is the case before the first
      // terminal.
      if (FCursor > 0.0) FCursor = FCursor + FNodeSeparation;
      const double lo = FCursor;
      // Example with unit boxes and separation 20: the first terminal spans 0 to 1 with x 0.5, and
      // the next spans 21 to 22 with x 21.5.
      FCursor = FCursor + n->before;
      n->x = FCursor;
      FCursor = FCursor + n->after;
      return {lo, FCursor};
    }
    TSpan span = BottomUpWalk(n->kids.front());
    double first = n->kids.front()->x, last = first;
    for (size_t i = 1; i < n->kids.size(); ++i) {
      const TSpan k = BottomUpWalk(n->kids[i]);
      span.first = std::min(span.first, k.first);
      span.second = std::max(span.second, k.second);
      last = n->kids[i]->x;
    }
    // apDescendants centres over the first and last child positions; any other value centres over
    // the terminal span.
    n->x = FAlignParents == apDescendants ? (first + last) / 2 : (span.first + span.second) / 2;
    // A parent wider than its children's span pushes the cursor and the span end right by the
    // excess e. The parent's x and the subtree's mod both move by e/2, so the children stay
    // centred under it. Example: a 10-wide parent over a span of 4 gives e = 6, and everything
    // moves by 3.
    const double e = n->before + n->after - (span.second - span.first);
    if (e > 0.0) {
      FCursor = FCursor + e;
      span.second = span.second + e;
      n->x = n->x + e / 2;
      n->mod = n->mod + e / 2;
    }
    return span;
  }

  // ---- Walker.

  void PlaceWalker() {
    FirstWalk(FRoot);
    FinalPass();
  }

  // Post-order: children are placed before their parent. A terminal goes right after its chain
  // neighbour, or at its own before-extent when it is first in the chain.
  void FirstWalk(TRefNode* n) {
    n->mod = 0.0;
    if (n->terminal) {
      TRefNode* l = n->left;
      n->x = l ? l->x + l->after + FNodeSeparation + n->before : n->before;
      return;
    }
    for (TRefNode* k : n->kids) FirstWalk(k);
    double first = n->kids.front()->x, last = n->kids.back()->x;
    // apSubtree centres over the subtree's whole extent, with mods applied; otherwise over the
    // first and last child.
    if (FAlignParents == apSubtree) std::tie(first, last) = SubtreeSpan(n, 0.0);
    const double mid = (first + last) / 2;
    if (TRefNode* l = n->left) {
      n->x = l->x + l->after + FNodeSeparation + n->before;
      // The parent is packed next to its left neighbour. mod moves its children so that their
      // centre falls under it, and Apportion then clears any overlap further down.
      n->mod = n->x - mid;
      Apportion(n);
    } else {
      n->x = mid;
    }
  }

  // Each child's span is widened equally on both sides to at least its own box width. Example: a
  // 10-wide child over a span of 4 gives w = 3, so the span grows by 3 on each side.
  TSpan SubtreeSpan(TRefNode* n, double d) const {
    const double p = n->x + d;
    if (n->terminal) return {p - n->before, p + n->after};
    TSpan span;
    for (size_t i = 0; i < n->kids.size(); ++i) {
      TRefNode* k = n->kids[i];
      auto [l, h] = SubtreeSpan(k, d + n->mod);
      const double w = (k->before + k->after - (h - l)) / 2;
      if (w > 0.0) {
        l = l - w;
        h = h + w;
      }
      if (i == 0) {
        span = {l, h};
      } else {
        span.first = std::min(span.first, l);
        span.second = std::max(span.second, h);
      }
    }
    return span;
  }

  // Walks the left contour of n's subtree level by level. At each depth i it compares cur with its
  // chain neighbour left, each shifted by the mods of its i ancestors up to n's level.
  void Apportion(TRefNode* n) {
    TRefNode* cur = n->kids.front();
    int i = 1;
    TRefNode* left = cur->left;
    while (cur && left) {
      double sumL = 0.0, sumR = 0.0;
      TRefNode* a = left;
      TRefNode* c = cur;
      // After the loop, c is n and a is the ancestor of left on n's level.
      for (int j = 0; j < i; ++j) {
        a = a->parent;
        sumL = sumL + a->mod;
        c = c->parent;
        sumR = sumR + c->mod;
      }
      const double overlap = (left->x + sumL) + left->after + FNodeSeparation + cur->before - (cur->x + sumR);
      if (overlap > 0.0) {
        int count = 0;
        TRefNode* y = n;
        while (y && y != a) {
          y = y->left;
          ++count;
        }
        // If a cannot be reached by walking left from n, the whole apportion stops.
        if (!y) return;
        // The shift is spread: n gets the full overlap and each node to its left one share less.
        // Example: overlap 6 over count 3 gives 6, 4, 2.
        const double q = overlap / count;
        double m = overlap;
        for (y = n; y != a; y = y->left) {
          y->x = y->x + m;
          y->mod = y->mod + m;
          m = m - q;
        }
      }
      ++i;
      // The next contour node is cur's first child. If cur is terminal, it is the leftmost node i
      // levels below n.
      cur = cur->terminal ? LeftmostAtDepth(n, i) : cur->kids.front();
      if (cur) left = cur->left;
    }
  }

  // Depth-first search for the first node exactly k levels below v. It returns null when that part
  // of the tree is shallower.
  TRefNode* LeftmostAtDepth(TRefNode* v, int k) const {
    if (k == 0) return v;
    if (v->terminal) return nullptr;
    for (TRefNode* c : v->kids)
      if (TRefNode* r = LeftmostAtDepth(c, k - 1)) return r;
    return nullptr;
  }
};

}  // namespace

TReferencePlacement ReferencePlace(const TTreeDrawer& drawer) {
  return TReference(drawer).Place();
}

}  // namespace vt::test
