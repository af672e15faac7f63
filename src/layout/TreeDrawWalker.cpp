// The Walker placement: the level-neighbour variant of Walker's algorithm,
// on the scratch of one run.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "layout/TreeDraw.h"
#include "layout/TreeDrawPrivate.h"

namespace vt {

namespace detail {

namespace {

// Single precision for the notes on kept spans, held to its range.
float Narrow(double value) {
  const double limit = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -limit, limit));
}

}  // namespace

// Scratch of one Walker placement, one entry per node in pre-order (the
// node's slot, also stored in the node). The algorithm runs exactly as it is
// written, with the same floating-point operations in the same order, on
// working copies of FXPos and FXMod that the final pass writes back. What is
// kept besides only makes its look-ups cheap, so that the cost grows about
// linearly with the tree:
// - the tree and level links as slots, and the extents, asked for once;
// - for each visible node (one the first walk reaches), the first visible
//   node one depth below it and further right, so that the leftmost node of
//   a subtree at the next depth is one look-up (LeftmostAtDepth);
// - per Apportion call, the sums of the modifiers from a contour node up to
//   the apportioned level, added top-down so that a climb stops where an
//   earlier climb of the same call passed (only that level's modifiers
//   change during a call, and they are read fresh);
// - for centring over the whole subtree (apSubtree), the span of each
//   parent's children measured with its children at offset 0 (which is
//   exactly SubtreeSpan of the parent while its modifier is 0), with the
//   children that hold its two edges, kept until an Apportion moves a node
//   inside it.
// Sums added in another order differ in the last bits, and a coordinate
// that falls on a half then rounds to another pixel. So the kept values only
// tell which comparisons cannot come out otherwise: a contour pair that
// overlaps, or nearly, is compared again with the modifiers summed
// bottom-up as written; a subtree's span at an offset other than 0 is
// measured again from its nodes, down the path of the children that hold an
// edge where no sibling comes near it, else entering every child whose kept
// span may reach the edge. Both use a bound on the rounding of the two
// orders of adding (Tolerance), and the measuring again is limited to about
// linear work for the run.
class TPlacementRun {
 public:
  TPlacementRun(TTreeDrawNode* root, double nodeSeparation, bool subtreeSpans);
  // The post-order first pass: preliminary positions and modifiers.
  void FirstWalk();
  // The final pass of the drawer (modifiers added down the tree, boxes
  // measured into width and left, everything shifted right when a box
  // reaches below 0), then the results written back to the nodes.
  void FinalPass(double& width, double& left);

 private:
  struct TSlot {
    double x;       // FXPos
    double mod;     // FXMod
    double before;  // extents in the layout frame
    double after;
    double inner;   // climb: sum of the modifiers strictly below the level
    int parent;     // -1 for the root
    int end;        // one past the last slot of the subtree
    int lastChild;  // -1 without children; the first child is slot + 1
    int left;       // left neighbour on the level, -1 without
    int depth;
    int levelPos;   // position on the level
    int top;        // climb: the ancestor on the apportioned level
    int stamp;      // the Apportion call that filled inner and top
    int height;     // levels of the subtree below the node
    bool terminal;  // IsTerminal
    bool leaf;      // placed as a terminal
  };
  struct TSpan {
    double lo, hi;
  };
  enum : unsigned char { kSpanNone, kSpanClean, kSpanDirty };
  // A parent whose children's spans are being measured at an offset: the
  // children reaching beyond the bounds cannot hold an edge.
  struct TSpanFrame {
    int node;
    double d;  // each child K measured as SubtreeSpan(K, d)
    bool needLo, needHi;
    double boundLo, boundHi;
    int next;   // next child to look at
    int child;  // the child being measured, with what it is needed for
    bool childLo, childHi, childBoth;
    bool haveLo, haveHi;
    TSpan span;
    size_t keptBase, kept;  // the children's kept spans in FKept, the next one
  };
  struct TKept {
    TSpan span;
    double tol;
  };
  // Of a parent's kept span: the children holding its edges and by how much
  // they beat the others, and how much wider the span is than the parent.
  // Only compared with bounds that have wide margins, so single precision
  // does (and keeps the run's scratch small).
  struct TEdges {
    int loChild, hiChild;
    float loGap, hiGap;
    float slack;
    float modMag;  // the largest modifier of the children, for the bounds
  };

  double FSep;
  bool FSubtree;
  double FScale = 1.0;  // bound on the magnitude of coordinates and offsets
  std::vector<TTreeDrawNode*> FNode;
  std::vector<TSlot> FSlots;
  std::vector<int> FNextBelow;
  int FCall = 0;
  std::vector<int> FPath;
  std::vector<unsigned char> FSpanState;
  std::vector<TSpan> FSpan;
  std::vector<std::pair<int, int>> FOpen;  // a walk's open slots, each with its next child
  std::vector<TSpanFrame> FSpanFrames;
  std::vector<TKept> FKept;
  std::vector<TEdges> FEdges;
  // What the run may spend on measuring again (children looked at, climb
  // steps), about linear in the tree; see Tolerance.
  long long FBudget = 0;

  void Number(TTreeDrawNode* root);
  void LinkLevels();
  void PlaceTerminal(int s);
  void SitBelow(int s);
  void PlaceParent(int s);
  void Apportion(int s);
  void ClimbToLevel(int s, int level);
  int NextContour(int v, int cur) const;
  void Spread(int s, int count, double overlap);
  void SpanMoved(int parent);
  void UpdateSpan(int s);
  double ClimbSum(int s, int steps) const;
  double Tolerance(int height, double magnitude) const;
  TSpan LeafSpan(int k, double d) const;
  void Widen(int k, TSpan& span) const;
  TKept Kept(int k, double d) const;
  void KeepEdges(int t);
  bool ChildEdge(int c, double d, bool high, double& edge);
  TSpan InnerSpan(int t);
  void OpenSpanFrame(int s, double d, bool needLo, bool needHi);
  static void Extend(TSpanFrame& f, const TSpan& span, bool lo, bool hi);
  TSpan ChildrenSpan(int s, double d);
};

TPlacementRun::TPlacementRun(TTreeDrawNode* root, double nodeSeparation, bool subtreeSpans)
    : FSep(nodeSeparation), FSubtree(subtreeSpans) {
  Number(root);
  LinkLevels();
  FBudget = 16 * static_cast<long long>(FSlots.size()) + 131072;
  if (FSubtree) {
    FSpanState.assign(FSlots.size(), kSpanNone);
    FSpan.assign(FSlots.size(), TSpan{0.0, 0.0});
    FEdges.assign(FSlots.size(), TEdges{});
  }
}

void TPlacementRun::Number(TTreeDrawNode* root) {
  ForEachPreOrder(root, [this](TTreeDrawNode* node, int) {
    node->FSlot = static_cast<int>(FNode.size());
    FNode.push_back(node);
    return true;
  });
  FSlots.resize(FNode.size());
  for (size_t s = 0; s < FNode.size(); ++s) {
    const TTreeDrawNode* node = FNode[s];
    TSlot& t = FSlots[s];
    t.x = node->FXPos;
    t.mod = node->FXMod;
    t.before = node->Before();
    t.after = node->After();
    t.inner = 0.0;
    t.parent = s == 0 ? -1 : node->FParent->FSlot;
    t.end = static_cast<int>(s) + 1;
    t.lastChild = node->FLastChild ? node->FLastChild->FSlot : -1;
    t.left = node->FLeftNode ? node->FLeftNode->FSlot : -1;
    t.depth = s == 0 ? 0 : FSlots[static_cast<size_t>(t.parent)].depth + 1;
    t.levelPos = 0;
    t.top = -1;
    t.stamp = 0;
    t.height = 0;
    t.terminal = node->IsTerminal();
    t.leaf = t.terminal || !node->FFirstChild;
    FScale += std::fabs(t.before) + std::fabs(t.after) + std::fabs(FSep);
  }
  for (size_t s = FSlots.size(); s-- > 1;) {
    TSlot& p = FSlots[static_cast<size_t>(FSlots[s].parent)];
    p.end = std::max(p.end, FSlots[s].end);
    p.height = std::max(p.height, FSlots[s].height + 1);
  }
  // Preliminary positions, modifiers and their partial sums stay within a
  // few times the room of all boxes side by side.
  FScale = 4 * FScale;
}

// Levels are the depths here, each in pre-order, as the level chains are.
void TPlacementRun::LinkLevels() {
  size_t n = FSlots.size();
  std::vector<unsigned char> visible(n, 1);
  std::vector<int> onDepth;  // nodes on each depth so far
  std::vector<int> start;    // visible slots of depth d: start[d] .. start[d + 1] - 1
  for (size_t s = 0; s < n; ++s) {
    TSlot& t = FSlots[s];
    size_t d = static_cast<size_t>(t.depth);
    if (onDepth.size() <= d) onDepth.resize(d + 1, 0), start.resize(d + 2, 0);
    t.levelPos = onDepth[d]++;
    if (s > 0) {
      size_t p = static_cast<size_t>(t.parent);
      visible[s] = visible[p] && !FSlots[p].leaf;
    }
    if (visible[s]) ++start[d + 1];
  }
  for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
  std::vector<int> byDepth(static_cast<size_t>(start.back()));
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (size_t s = 0; s < n; ++s)
    if (visible[s])
      byDepth[static_cast<size_t>(fill[static_cast<size_t>(FSlots[s].depth)]++)] = static_cast<int>(s);
  FNextBelow.assign(n, -1);
  for (size_t d = 0; d + 2 < start.size(); ++d) {
    int j = start[d + 1];
    const int jEnd = start[d + 2];
    for (int i = start[d]; i < start[d + 1]; ++i) {
      int x = byDepth[static_cast<size_t>(i)];
      while (j < jEnd && byDepth[static_cast<size_t>(j)] < x) ++j;
      if (j < jEnd) FNextBelow[static_cast<size_t>(x)] = byDepth[static_cast<size_t>(j)];
    }
  }
}

void TPlacementRun::FirstWalk() {
  auto enter = [this](int s) {
    TSlot& t = FSlots[static_cast<size_t>(s)];
    t.mod = 0.0;
    if (t.leaf) {
      PlaceTerminal(s);
      SitBelow(s);
    } else {
      FOpen.emplace_back(s, s + 1);
    }
  };
  FOpen.clear();
  enter(0);
  while (!FOpen.empty()) {
    auto [s, child] = FOpen.back();
    if (child < FSlots[static_cast<size_t>(s)].end) {
      FOpen.back().second = FSlots[static_cast<size_t>(child)].end;
      enter(child);
      continue;
    }
    FOpen.pop_back();
    PlaceParent(s);
  }
}

// The nodes below a node placed as a terminal (one that says so although it
// has children) are reached by no walk. They are put on its reference point
// with no modifier, so that whatever moves it later (an Apportion share, the
// final pass) takes them along, and nothing left from an earlier placement
// enters the extent or moves the tree.
void TPlacementRun::SitBelow(int s) {
  const TSlot& t = FSlots[static_cast<size_t>(s)];
  for (int k = s + 1; k < t.end; ++k) {
    FSlots[static_cast<size_t>(k)].x = t.x;
    FSlots[static_cast<size_t>(k)].mod = 0.0;
  }
}

void TPlacementRun::PlaceTerminal(int s) {
  TSlot& t = FSlots[static_cast<size_t>(s)];
  if (t.left >= 0) {
    const TSlot& l = FSlots[static_cast<size_t>(t.left)];
    t.x = l.x + l.after + FSep + t.before;
  } else {
    t.x = t.before;
  }
}

void TPlacementRun::PlaceParent(int s) {
  double first = FSlots[static_cast<size_t>(s) + 1].x;
  double last = FSlots[static_cast<size_t>(FSlots[static_cast<size_t>(s)].lastChild)].x;
  if (FSubtree) {
    UpdateSpan(s);
    first = FSpan[static_cast<size_t>(s)].lo;
    last = FSpan[static_cast<size_t>(s)].hi;
  }
  double mid = (first + last) / 2;
  TSlot& t = FSlots[static_cast<size_t>(s)];
  if (t.left >= 0) {
    const TSlot& l = FSlots[static_cast<size_t>(t.left)];
    t.x = l.x + l.after + FSep + t.before;
    t.mod = t.x - mid;
    Apportion(s);
  } else {
    t.x = mid;
  }
}

// Pushes the subtree of slot s right until, at every depth below it, its
// leftmost node clears its left neighbour on the level.
void TPlacementRun::Apportion(int s) {
  ++FCall;
  const int level = FSlots[static_cast<size_t>(s)].depth;
  int cur = s + 1;
  int left = FSlots[static_cast<size_t>(cur)].left;
  while (cur >= 0 && left >= 0) {
    ClimbToLevel(left, level);
    ClimbToLevel(cur, level);
    const TSlot& l = FSlots[static_cast<size_t>(left)];
    const TSlot& c = FSlots[static_cast<size_t>(cur)];
    const TSlot& a = FSlots[static_cast<size_t>(l.top)];
    const TSlot& v = FSlots[static_cast<size_t>(s)];
    const int steps = c.depth - level;
    // The sums kept top-down decide only when the pair is clearly apart;
    // otherwise they are added bottom-up, as the climb meets them. Up to
    // three modifiers the two orders are the same: 0 + a, then a + b against
    // b + a (addition is commutative), then the level's own modifier last.
    double sumL = l.inner + a.mod;
    double sumR = c.inner + v.mod;
    double overlap = (l.x + sumL) + l.after + FSep + c.before - (c.x + sumR);
    if (steps > 3 && !(overlap < -Tolerance(steps, std::fabs(sumL) + std::fabs(sumR))) && FBudget >= 0) {
      sumL = ClimbSum(left, steps);
      sumR = ClimbSum(cur, steps);
      FBudget -= 2 * steps;
      overlap = (l.x + sumL) + l.after + FSep + c.before - (c.x + sumR);
    }
    if (overlap > 0) {
      if (a.depth != level || a.levelPos >= v.levelPos) return;
      Spread(s, v.levelPos - a.levelPos, overlap);
    }
    cur = NextContour(s, cur);
    if (cur >= 0) left = FSlots[static_cast<size_t>(cur)].left;
  }
}

// The modifiers of the given number of ancestors of slot s, added from the
// nearest one up.
double TPlacementRun::ClimbSum(int s, int steps) const {
  double sum = 0.0;
  for (int k = 0; k < steps; ++k) {
    s = FSlots[static_cast<size_t>(s)].parent;
    sum = sum + FSlots[static_cast<size_t>(s)].mod;
  }
  return sum;
}

// How far apart two sums of the same values in another order, or two spans
// of a subtree height levels deep measured at offsets that differ, can come
// out through rounding alone (with a wide margin), for values of the given
// magnitude on top of the run's own. Measuring again costs the depth that
// the measure goes down; on trees that are deep all over (a long chain with
// families hanging off every node, say) that adds up to the square of the
// depth. So a run may spend about 16 steps per node on it, and once that is
// spent the kept values decide: the results then differ in the last bits
// at most, as sums in another order do.
double TPlacementRun::Tolerance(int height, double magnitude) const {
  return 64 * std::numeric_limits<double>::epsilon() * (height + 2) * (FScale + magnitude);
}

// Fills inner and top of a node below the given level, climbing only as far
// as the first node this Apportion call has resolved already.
void TPlacementRun::ClimbToLevel(int s, int level) {
  int y = s;
  FPath.clear();
  while (FSlots[static_cast<size_t>(y)].stamp != FCall && FSlots[static_cast<size_t>(y)].depth > level + 1) {
    FPath.push_back(y);
    y = FSlots[static_cast<size_t>(y)].parent;
  }
  TSlot& base = FSlots[static_cast<size_t>(y)];
  if (base.stamp != FCall) {
    base.stamp = FCall;
    base.inner = 0.0;
    base.top = base.parent;
  }
  for (auto it = FPath.rbegin(); it != FPath.rend(); ++it) {
    TSlot& z = FSlots[static_cast<size_t>(*it)];
    const TSlot& p = FSlots[static_cast<size_t>(z.parent)];
    z.inner = p.inner + p.mod;
    z.top = p.top;
    z.stamp = FCall;
  }
}

// The contour node one depth below cur in the subtree of v: cur's first
// child, or for a terminal cur the leftmost node of v's subtree at that
// depth (LeftmostAtDepth), which is the first visible node of that depth
// after cur; -1 when there is none.
int TPlacementRun::NextContour(int v, int cur) const {
  const TSlot& c = FSlots[static_cast<size_t>(cur)];
  if (!c.terminal) return c.leaf ? -1 : cur + 1;
  int next = FNextBelow[static_cast<size_t>(cur)];
  return next >= 0 && next < FSlots[static_cast<size_t>(v)].end ? next : -1;
}

// Moves slot s by the whole overlap and the count - 1 level neighbours to
// its left by evenly decreasing shares.
void TPlacementRun::Spread(int s, int count, double overlap) {
  double step = overlap / count;
  double m = overlap;
  int x = s;
  for (int k = 0; k < count && x >= 0; ++k) {
    TSlot& t = FSlots[static_cast<size_t>(x)];
    t.x = t.x + m;
    t.mod = t.mod + m;
    if (FSubtree) SpanMoved(t.parent);
    m = m - step;
    x = t.left;
  }
}

// A child of the given slot moved: the spans kept for it and its finished
// ancestors are out of date.
void TPlacementRun::SpanMoved(int parent) {
  while (parent >= 0 && FSpanState[static_cast<size_t>(parent)] == kSpanClean) {
    FSpanState[static_cast<size_t>(parent)] = kSpanDirty;
    parent = FSlots[static_cast<size_t>(parent)].parent;
  }
}

// Brings the span of a parent's children up to date, recomputing first the
// out-of-date spans below it (without recursion).
void TPlacementRun::UpdateSpan(int s) {
  if (FSpanState[static_cast<size_t>(s)] == kSpanClean) return;
  FOpen.emplace_back(s, s + 1);
  const size_t base = FOpen.size() - 1;
  while (FOpen.size() > base) {
    auto [t, child] = FOpen.back();
    const int end = FSlots[static_cast<size_t>(t)].end;
    while (child < end &&
           (FSlots[static_cast<size_t>(child)].leaf || FSpanState[static_cast<size_t>(child)] == kSpanClean))
      child = FSlots[static_cast<size_t>(child)].end;
    if (child < end) {
      FOpen.back().second = FSlots[static_cast<size_t>(child)].end;
      FOpen.emplace_back(child, child + 1);
      continue;
    }
    FOpen.pop_back();
    KeepEdges(t);
    FSpan[static_cast<size_t>(t)] = InnerSpan(t);
    FSpanState[static_cast<size_t>(t)] = kSpanClean;
    const TSlot& st = FSlots[static_cast<size_t>(t)];
    const TSpan& span = FSpan[static_cast<size_t>(t)];
    FEdges[static_cast<size_t>(t)].slack = Narrow((span.hi - span.lo) - (st.before + st.after));
  }
}

// The span of slot t's children at offset 0: along the paths of the
// children that clearly hold its edges, else measured child by child.
TPlacementRun::TSpan TPlacementRun::InnerSpan(int t) {
  const TEdges& e = FEdges[static_cast<size_t>(t)];
  const double tol = 8 * Tolerance(FSlots[static_cast<size_t>(t)].height, e.modMag);
  TSpan span{0.0, 0.0};
  if (e.loGap > tol && e.hiGap > tol && ChildEdge(e.loChild, 0.0, false, span.lo) &&
      ChildEdge(e.hiChild, 0.0, true, span.hi))
    return span;
  return ChildrenSpan(t, 0.0);
}

// Notes which child of slot t holds each edge of its span, and by how much
// it beats the others by the kept spans, so that measuring can follow one
// path down where no other child comes near (see ChildEdge).
void TPlacementRun::KeepEdges(int t) {
  TEdges& e = FEdges[static_cast<size_t>(t)];
  const TSlot& st = FSlots[static_cast<size_t>(t)];
  int loChild = -1, hiChild = -1;
  double lo = 0.0, hi = 0.0;
  double loGap = std::numeric_limits<double>::infinity(), hiGap = loGap;
  double modMag = 0.0;
  for (int k = t + 1; k < st.end; k = FSlots[static_cast<size_t>(k)].end) {
    const TSpan kept = Kept(k, 0.0).span;
    modMag = std::max(modMag, std::fabs(FSlots[static_cast<size_t>(k)].mod));
    if (std::isnan(kept.lo) || std::isnan(kept.hi)) loGap = hiGap = 0.0;  // no path to follow
    if (loChild < 0) {
      loChild = hiChild = k;
      lo = kept.lo;
      hi = kept.hi;
      continue;
    }
    if (kept.lo < lo) {
      loGap = std::min(loGap, lo - kept.lo);
      loChild = k;
      lo = kept.lo;
    } else {
      loGap = std::min(loGap, kept.lo - lo);
    }
    if (kept.hi > hi) {
      hiGap = std::min(hiGap, kept.hi - hi);
      hiChild = k;
      hi = kept.hi;
    } else {
      hiGap = std::min(hiGap, hi - kept.hi);
    }
  }
  e.loChild = loChild;
  e.hiChild = hiChild;
  e.loGap = Narrow(loGap);
  e.hiGap = Narrow(hiGap);
  e.modMag = Narrow(modMag);
}

// One edge (the low one, or the high one) of child c's widened span at
// offset d, measured along the one path of children that hold it, as long
// as each of them clearly beats its siblings and no box on the way may be
// widened. False where that is not clear, or the run's allowance is spent.
bool TPlacementRun::ChildEdge(int c, double d, bool high, double& edge) {
  for (;;) {
    const TSlot& t = FSlots[static_cast<size_t>(c)];
    const double dc = d + t.mod;
    if (t.leaf || dc == 0.0) {
      TSpan span = t.leaf ? LeafSpan(c, d) : FSpan[static_cast<size_t>(c)];
      Widen(c, span);
      edge = high ? span.hi : span.lo;
      return true;
    }
    const TEdges& e = FEdges[static_cast<size_t>(c)];
    const double tol = Tolerance(t.height, std::fabs(dc) + e.modMag);
    if (FBudget < 0 || !(e.slack > 4 * tol) || !((high ? e.hiGap : e.loGap) > 8 * tol)) return false;
    --FBudget;
    c = high ? e.hiChild : e.loChild;
    d = dc;
  }
}

// A terminal's box at offset d.
TPlacementRun::TSpan TPlacementRun::LeafSpan(int k, double d) const {
  const TSlot& t = FSlots[static_cast<size_t>(k)];
  const double p = t.x + d;
  return TSpan{p - t.before, p + t.after};
}

// A child wider than its subtree's span counts with its full width, centred
// on that span.
void TPlacementRun::Widen(int k, TSpan& span) const {
  const TSlot& t = FSlots[static_cast<size_t>(k)];
  const double w = (t.before + t.after - (span.hi - span.lo)) / 2;
  if (w > 0) {
    span.lo = span.lo - w;
    span.hi = span.hi + w;
  }
}

// Child k's widened span at offset d as the kept spans give it, with the
// bound on its rounding (0 for a terminal, whose span is measured).
TPlacementRun::TKept TPlacementRun::Kept(int k, double d) const {
  const TSlot& t = FSlots[static_cast<size_t>(k)];
  TKept kept;
  if (t.leaf) {
    kept.span = LeafSpan(k, d);
    kept.tol = 0.0;
  } else {
    const double dk = d + t.mod;
    const TSpan& inner = FSpan[static_cast<size_t>(k)];
    kept.span = TSpan{inner.lo + dk, inner.hi + dk};
    kept.tol = 2 * Tolerance(t.height, std::fabs(dk));
  }
  Widen(k, kept.span);
  return kept;
}

// Opens the measuring of the children of slot s at offset d: each child's
// kept span, and the bounds beyond which a child cannot hold an edge.
void TPlacementRun::OpenSpanFrame(int s, double d, bool needLo, bool needHi) {
  TSpanFrame f{};
  f.node = s;
  f.d = d;
  f.needLo = needLo;
  f.needHi = needHi;
  f.boundLo = std::numeric_limits<double>::infinity();
  f.boundHi = -std::numeric_limits<double>::infinity();
  f.next = s + 1;
  f.keptBase = FKept.size();
  f.kept = f.keptBase;
  const int end = FSlots[static_cast<size_t>(s)].end;
  for (int k = s + 1; k < end; k = FSlots[static_cast<size_t>(k)].end) {
    const TKept kept = Kept(k, d);
    f.boundLo = std::min(f.boundLo, kept.span.lo + kept.tol);
    f.boundHi = std::max(f.boundHi, kept.span.hi - kept.tol);
    FKept.push_back(kept);
    --FBudget;
  }
  FSpanFrames.push_back(f);
}

void TPlacementRun::Extend(TSpanFrame& f, const TSpan& span, bool lo, bool hi) {
  if (lo) {
    f.span.lo = f.haveLo ? std::min(f.span.lo, span.lo) : span.lo;
    f.haveLo = true;
  }
  if (hi) {
    f.span.hi = f.haveHi ? std::max(f.span.hi, span.hi) : span.hi;
    f.haveHi = true;
  }
}

// SubtreeSpan of a parent whose children sit at offset d (that is, the span
// of its subtree without its own box, the children measured as
// SubtreeSpan(K, d)), with the kept spans of every subtree below it up to
// date. A child enters only when its kept span may hold an edge, and it is
// measured again from its own children unless they sit at offset 0, where
// the kept span is the measure itself. Without recursion.
TPlacementRun::TSpan TPlacementRun::ChildrenSpan(int s, double d) {
  const size_t base = FSpanFrames.size();
  OpenSpanFrame(s, d, true, true);
  for (;;) {
    TSpanFrame& f = FSpanFrames.back();
    const int end = FSlots[static_cast<size_t>(f.node)].end;
    if (f.next < end) {
      const int k = f.next;
      const TSlot& t = FSlots[static_cast<size_t>(k)];
      f.next = t.end;
      const TKept& kept = FKept[f.kept++];
      // Negated, so that a value that is not a number enters.
      const bool lo = f.needLo && !(kept.span.lo - kept.tol > f.boundLo);
      const bool hi = f.needHi && !(kept.span.hi + kept.tol < f.boundHi);
      if (!lo && !hi) continue;
      const double dk = f.d + t.mod;
      if (t.leaf || dk == 0.0 || FBudget < 0) {
        // Measured, kept at offset 0 (so the measure itself), or, once the
        // run has spent its allowance, as kept.
        Extend(f, kept.span, lo, hi);
        continue;
      }
      // Widening needs both edges; it cannot apply when the kept span is
      // clearly wider than the child.
      const TSpan& inner = FSpan[static_cast<size_t>(k)];
      const bool both = !((t.before + t.after - (inner.hi - inner.lo)) / 2 < -kept.tol);
      if (!both) {
        TSpan span{0.0, 0.0};
        if ((!lo || ChildEdge(k, f.d, false, span.lo)) && (!hi || ChildEdge(k, f.d, true, span.hi))) {
          Extend(f, span, lo, hi);
          continue;
        }
      }
      f.child = k;
      f.childLo = lo;
      f.childHi = hi;
      f.childBoth = both;
      OpenSpanFrame(k, dk, lo || both, hi || both);
      continue;
    }
    TSpan span = f.span;
    FKept.resize(f.keptBase);
    FSpanFrames.pop_back();
    if (FSpanFrames.size() == base) return span;
    TSpanFrame& p = FSpanFrames.back();
    if (p.childBoth) Widen(p.child, span);
    Extend(p, span, p.childLo, p.childHi);
  }
}

void TPlacementRun::FinalPass(double& width, double& left) {
  left = 0.0;
  // inner now holds the sum of the modifiers above each node.
  for (size_t s = 0; s < FSlots.size(); ++s) {
    TSlot& t = FSlots[s];
    if (s == 0) {
      t.inner = 0.0;
    } else {
      const TSlot& p = FSlots[static_cast<size_t>(t.parent)];
      t.inner = p.inner + p.mod;
    }
    t.x = t.x + t.inner;
    width = std::max(width, t.x + t.after);
    left = std::min(left, t.x - t.before);
  }
  if (left < 0.0) {
    for (TSlot& t : FSlots) t.x += -left;
    width = width - left;
  }
  for (size_t s = 0; s < FSlots.size(); ++s) {
    FNode[s]->FXPos = FSlots[s].x;
    FNode[s]->FXMod = FSlots[s].mod;
  }
}

}  // namespace detail

void TTreeDrawer::PlaceWalker() {
  if (!FRoot) return;
  // The method relies on every level being one depth of the tree; with the
  // terminals aligned the drawer places bottom-up instead.
  if (FAlignTerminals) {
    PlaceBottomUp();
    return;
  }
  UpdateStructure();
  detail::TPlacementRun run(FRoot, FNodeSeparation, FAlignParents == apSubtree);
  run.FirstWalk();
  run.FinalPass(FWidth, FLeft);
}

}  // namespace vt
