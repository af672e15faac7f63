// What the files of the tree drawer share: the engine's messages and the
// walks over a node's subtree. Private to src/layout.
#pragma once

#include "layout/TreeDraw.h"

namespace vt::detail {

inline constexpr const char* kInsertNearRoot = "Cannot insert new node \"%s\" near to root";
inline constexpr const char* kCircularMove = "Attempted a circular move of node \"%s\"";
inline constexpr const char* kNodeInTree = "Node \"%s\" already belongs to a tree";

// A node is placed as a terminal when it says so, and also when it claims
// children it does not have (there is nothing to centre it over).
inline bool IsLeaf(const TTreeDrawNode* node) {
  return node->IsTerminal() || node->FirstChild() == nullptr;
}

// Visits the subtree of top in pre-order without recursion, using the parent
// links to climb back. visit(node, depth) returns whether to enter the
// node's children; depth is counted from top.
template <typename Visit>
void ForEachPreOrder(TTreeDrawNode* top, Visit visit) {
  TTreeDrawNode* node = top;
  int depth = 0;
  for (;;) {
    if (visit(node, depth) && node->FirstChild()) {
      node = node->FirstChild();
      ++depth;
      continue;
    }
    while (node != top && node->NextChild() == nullptr) {
      node = node->Parent();
      --depth;
    }
    if (node == top) return;
    node = node->NextChild();
  }
}

}  // namespace vt::detail
