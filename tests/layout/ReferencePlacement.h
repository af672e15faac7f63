// The reference for the placement tests: the drawer's level chains, level
// positions, bottom-up and Walker placements and final pass written out
// plainly (recursive, with no caching), doing the same floating-point
// operations in the same order as the engine is meant to. Slow: quadratic
// and worse on deep trees, so it is meant for trees of a few hundred nodes.
#pragma once

#include <vector>

#include "layout/TreeDraw.h"

namespace vt::test {

struct TReferencePlacement {
  // Per node of the drawer's tree, in pre-order.
  std::vector<TTreeDrawNode*> nodes;
  std::vector<double> x;    // FXPos
  std::vector<double> mod;  // FXMod
  std::vector<double> y;    // FYPos
  double width = 0.0;
  double height = 0.0;
};

// Places the drawer's tree with the drawer's parameters (method, orientation,
// separations, alignments) without touching the drawer or its nodes. A plain
// TTreeDrawer's choice of method: Walker for dmWalker without aligned
// terminals, bottom-up otherwise (dmQP included).
TReferencePlacement ReferencePlace(const TTreeDrawer& drawer);

}  // namespace vt::test
