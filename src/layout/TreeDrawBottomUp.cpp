// The bottom-up placement: terminals packed left to right in depth-first
// order, parents centred over their children, wider parents widening the
// span.
#include <algorithm>
#include <vector>

#include "layout/TreeDraw.h"
#include "layout/TreeDrawPrivate.h"

namespace vt {

using detail::ForEachPreOrder;
using detail::IsLeaf;

void TTreeDrawer::PlaceBottomUp() {
  double cursor = 0.0;
  if (!FRoot) return;

  // One open node of the walk: its next child to walk and the span and
  // child positions gathered so far.
  struct TFrame {
    TTreeDrawNode* node;
    TTreeDrawNode* next;
    double lo, hi, first, last;
  };
  std::vector<TFrame> open;
  double lo = 0.0, hi = 0.0;  // span of the subtree walked last

  auto walkTerminal = [&](TTreeDrawNode* node) {
    if (cursor > 0.0) cursor = cursor + FNodeSeparation;
    lo = cursor;
    cursor = cursor + node->Before();
    node->FXPos = cursor;
    cursor = cursor + node->After();
    hi = cursor;
  };
  auto finishParent = [&](TFrame& f) {
    TTreeDrawNode* node = f.node;
    node->FXPos = FAlignParents == apDescendants ? (f.first + f.last) / 2 : (f.lo + f.hi) / 2;
    double e = node->Before() + node->After() - (f.hi - f.lo);
    if (e > 0.0) {
      cursor = cursor + e;
      f.hi = f.hi + e;
      node->FXPos = node->FXPos + e / 2;
      node->FXMod = node->FXMod + e / 2;
    }
    lo = f.lo;
    hi = f.hi;
  };
  // The nodes below a node placed as a terminal (one that says so although
  // it has children) are reached by no walk. They are put on its reference
  // point with no modifier, so that the final pass takes them along with it
  // and nothing left from an earlier placement (or from their construction)
  // enters the extent or moves the tree.
  auto sitBelow = [](TTreeDrawNode* top) {
    const double x = top->FXPos;
    ForEachPreOrder(top, [top, x](TTreeDrawNode* node, int) {
      if (node != top) {
        node->FXPos = x;
        node->FXMod = 0.0;
      }
      return true;
    });
  };
  // Hands the span just walked to the open parent.
  auto report = [&](TTreeDrawNode* child) {
    TFrame& f = open.back();
    if (child == f.node->FFirstChild) {
      f.lo = lo;
      f.hi = hi;
      f.first = child->FXPos;
    } else {
      f.lo = std::min(f.lo, lo);
      f.hi = std::max(f.hi, hi);
    }
    f.last = child->FXPos;
  };
  // Walks a terminal at once, or opens a parent; true for a parent.
  auto enter = [&](TTreeDrawNode* node) {
    node->FXMod = 0.0;
    if (IsLeaf(node)) {
      walkTerminal(node);
      if (node->FFirstChild) sitBelow(node);
      return false;
    }
    open.push_back(TFrame{node, node->FFirstChild, 0.0, 0.0, 0.0, 0.0});
    return true;
  };

  if (enter(FRoot)) {
    while (!open.empty()) {
      TFrame& f = open.back();
      if (TTreeDrawNode* child = f.next) {
        f.next = child->FNextChild;
        if (!enter(child)) report(child);
        continue;
      }
      TFrame done = f;
      open.pop_back();
      finishParent(done);
      if (!open.empty()) report(done.node);
    }
  }
  FWidth = hi - lo;
  // The final pass runs even when no parent was widened: a lopsided parent
  // box, or a parent centred between off-centre children, may reach beyond
  // the terminals' span, and the extent must hold every box. Without such
  // boxes it changes nothing.
  FinalPass();
}

}  // namespace vt
