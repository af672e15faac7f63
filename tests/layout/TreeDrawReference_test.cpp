// The bottom-up and Walker placements against the plain transcription of
// ReferencePlacement.h, bit for bit: every node's position, modifier and
// level position and both extents must be the very same doubles, on seeded
// random trees with node sizes of every kind, in every setting of the
// parameters that take part in placing. Coordinates are rounded to whole
// pixels afterwards, so a difference in the last bit can move a node.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "RandomTrees.h"
#include "ReferencePlacement.h"
#include "SizedNode.h"
#include "layout/TreeDraw.h"

namespace vt {
namespace {

using test::TRandom;
using test::TSizedNode;

// Boxes of every kind: bare, empty, lopsided (the reference point near one
// edge, on either axis), huge, tiny and picture-like.
TSizedNode* VariedNode(TRandom& rnd) {
  switch (rnd.Below(8)) {
    case 0:
      return new TSizedNode;
    case 1:
      return new TSizedNode(0, 0, 0, 0);
    case 2:
      return new TSizedNode(rnd.Uniform(0, 2), rnd.Uniform(40, 200), rnd.Uniform(0, 3), rnd.Uniform(20, 60));
    case 3:
      return new TSizedNode(rnd.Uniform(40, 200), rnd.Uniform(0, 2), rnd.Uniform(20, 60), rnd.Uniform(0, 3));
    case 4:
      return new TSizedNode(rnd.Uniform(1e3, 1e5), rnd.Uniform(1e3, 1e5), rnd.Uniform(1e2, 1e4),
                            rnd.Uniform(1e2, 1e4));
    case 5:
      return new TSizedNode(rnd.Uniform(0, 1e-3), rnd.Uniform(0, 1e-3), rnd.Uniform(0, 1e-3),
                            rnd.Uniform(0, 1e-3));
    default:
      return test::RandomNode(rnd);
  }
}

struct TSetup {
  TTreeDrawMethod method;
  TTreeAlignParents align;
  TTreeOrientation orientation;
  bool alignTerminals;
  bool alignLevels;
  double sep;
};

std::string Describe(const TSetup& s) {
  std::ostringstream out;
  out << TreeDrawMethodToString(s.method) << (s.align == apSubtree ? " subtree " : " descendants ")
      << TreeOrientationToString(s.orientation) << (s.alignTerminals ? " aligned terminals" : "")
      << (s.alignLevels ? " aligned levels" : "") << " sep " << s.sep;
  return out.str();
}

std::vector<TSetup> Setups() {
  std::vector<TSetup> out;
  for (TTreeDrawMethod m : {dmWalker, dmBottomUp})
    for (TTreeAlignParents a : {apSubtree, apDescendants})
      for (TTreeOrientation o : {oTopDown, oLeftRight, oBottomUp, oRightLeft})
        for (bool terminals : {false, true})
          for (bool levels : {false, true})
            for (double sep : {0.0, 1.0, 20.0}) out.push_back({m, a, o, terminals, levels, sep});
  return out;
}

// The first difference between the drawer's placement and the reference's,
// empty when there is none.
std::string FirstDifference(TTreeDrawer& d, const test::TReferencePlacement& ref) {
  std::ostringstream out;
  out.precision(17);
  if (d.Width() != ref.width) out << "Width " << d.Width() << " against " << ref.width;
  if (d.Height() != ref.height) out << " Height " << d.Height() << " against " << ref.height;
  for (size_t i = 0; i < ref.nodes.size() && out.tellp() == 0; ++i) {
    const TTreeDrawNode* n = ref.nodes[i];
    if (n->XPos() != ref.x[i]) out << "node " << i << " XPos " << n->XPos() << " against " << ref.x[i];
    if (n->XMod() != ref.mod[i]) out << " node " << i << " XMod " << n->XMod() << " against " << ref.mod[i];
    if (n->YPos() != ref.y[i]) out << " node " << i << " YPos " << n->YPos() << " against " << ref.y[i];
  }
  return out.str();
}

TEST(PlacementBitForBit, SameDoublesAsThePlainTranscription) {
  constexpr int kSeeds = 25;
  const std::vector<TSetup> setups = Setups();
  // Trees that differ, by method and centring, to tell the kinds of fault
  // apart in the report.
  std::array<int, 4> differing{};
  int trees = 0;
  for (const TSetup& s : setups)
    for (int seed = 1; seed <= kSeeds; ++seed) {
      TRandom rnd(static_cast<uint64_t>(seed) * 7919u + static_cast<uint64_t>(&s - setups.data()));
      // Mostly small trees, now and then a larger one; chains and bushes.
      const int n = rnd.Below(10) == 0 ? 150 + rnd.Below(250) : 1 + rnd.Below(60);
      TTreeDrawer d;
      d.SetDrawMethod(s.method);
      d.SetAlignParents(s.align);
      d.SetOrientation(s.orientation);
      d.SetAlignTerminals(s.alignTerminals);
      d.SetAlignLevels(s.alignLevels);
      d.SetNodeSeparation(s.sep);
      d.SetLevelSeparation(std::array<double, 3>{0.0, 1.0, 60.0}[static_cast<size_t>(rnd.Below(3))]);
      d.SetMinLevelSeparation(std::array<double, 2>{0.0, 20.0}[static_cast<size_t>(rnd.Below(2))]);
      d.SetRoot(test::RandomTree(rnd, n, rnd.Below(2) == 0, VariedNode));
      const test::TReferencePlacement ref = test::ReferencePlace(d);
      ++trees;
      const std::string diff = FirstDifference(d, ref);
      if (diff.empty()) continue;
      const bool walker = s.method == dmWalker && !s.alignTerminals;
      const int kind = (walker ? 0 : 2) + (s.align == apSubtree ? 0 : 1);
      if (differing[static_cast<size_t>(kind)]++ < 3)
        ADD_FAILURE() << Describe(s) << " seed " << seed << " (" << n << " nodes): " << diff;
    }
  EXPECT_EQ(differing, (std::array<int, 4>{}))
      << "of " << trees << " trees differ: Walker over the subtree " << differing[0]
      << ", Walker over the descendants " << differing[1] << ", bottom-up over the subtree " << differing[2]
      << ", bottom-up over the descendants " << differing[3];
}

// A tree deep all over costs the written order of adding about the square of
// its depth; past the run's allowance the kept values take over, and the
// result stays within rounding of the reference.
TEST(PlacementBitForBit, DeepCaterpillarStaysWithinRounding) {
  for (TTreeAlignParents align : {apSubtree, apDescendants}) {
    TRandom rnd(7);
    TTreeDrawer d;
    d.SetDrawMethod(dmWalker);
    d.SetAlignParents(align);
    d.SetNodeSeparation(20);
    d.SetRoot(test::RandomNode(rnd));
    TTreeDrawNode* spine = d.Root();
    for (int i = 0; i < 1500; ++i) {
      spine->AddChild(test::RandomNode(rnd));
      TTreeDrawNode* next = spine->AddChild(test::RandomNode(rnd));
      spine->AddChild(test::RandomNode(rnd));
      spine = next;
    }
    const test::TReferencePlacement ref = test::ReferencePlace(d);
    const double width = d.Width();
    EXPECT_NEAR(width, ref.width, 1e-9 * ref.width);
    int wrong = 0;
    for (size_t i = 0; i < ref.nodes.size(); ++i)
      if (!(std::fabs(ref.nodes[i]->XPos() - ref.x[i]) <= 1e-9 * width) && wrong++ < 3)
        ADD_FAILURE() << "node " << i << ": " << ref.nodes[i]->XPos() << " against " << ref.x[i];
  }
}

}  // namespace
}  // namespace vt
