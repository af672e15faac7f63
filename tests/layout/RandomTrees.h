// Seeded random trees for the placement tests.
#pragma once

#include <cstdint>
#include <vector>

#include "SizedNode.h"
#include "layout/TreeDraw.h"

namespace vt::test {

class TRandom {
 public:
  explicit TRandom(uint64_t seed) : FState(seed * 2654435761u + 1) {}
  uint32_t Next() {
    FState = FState * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(FState >> 33);
  }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() / 2147483648.0); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint64_t FState;
};

// Picture-like boxes, the reference point not always in the middle.
inline TSizedNode* RandomNode(TRandom& rnd) {
  double w = rnd.Uniform(50, 150), h = rnd.Uniform(10, 30);
  double l = w * rnd.Uniform(0.3, 0.7), t = h * rnd.Uniform(0.3, 0.7);
  return new TSizedNode(l, w - l, t, h - t);
}

// Children drawn per node: 0..4 with 50/5/35/5/5 %, breadth first, or depth
// first (which grows long, lopsided branches), until there are n nodes.
// makeNode(rnd) gives each new node.
template <typename MakeNode>
TTreeDrawNode* RandomTree(TRandom& rnd, int n, bool depthFirst, MakeNode makeNode) {
  TTreeDrawNode* root = makeNode(rnd);
  std::vector<TTreeDrawNode*> open{root};
  int count = 1;
  size_t head = 0;
  while (count < n) {
    if (head >= open.size()) {  // died out: grow again from a random node
      open.push_back(open[static_cast<size_t>(rnd.Below(static_cast<int>(open.size())))]);
    }
    TTreeDrawNode* node;
    if (depthFirst) {
      node = open.back();
      open.pop_back();
      if (open.empty()) head = 0;
    } else {
      node = open[head++];
    }
    int r = rnd.Below(100);
    int kids = r < 50 ? 0 : r < 55 ? 1 : r < 90 ? 2 : r < 95 ? 3 : 4;
    if (node == root && kids == 0) kids = 2;
    for (int k = 0; k < kids && count < n; ++k, ++count) open.push_back(node->AddChild(makeNode(rnd)));
    if (depthFirst && open.empty()) open.push_back(node);
  }
  return root;
}

inline TTreeDrawNode* RandomTree(TRandom& rnd, int n, bool depthFirst) {
  return RandomTree(rnd, n, depthFirst, RandomNode);
}

}  // namespace vt::test
