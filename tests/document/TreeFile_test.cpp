// Tree documents: the written form, the value encodings, differences from
// parent formats, the three ways of reading, and a failed read that leaves
// the document as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "DocumentTestUtil.h"
#include "support/FileSizeLimit.h"
#include "model/VarnObjects.h"

namespace vt::test {
namespace {

// Fixture for writing and reading tree documents in a temporary folder, with helpers to load the
// Car model and reach child nodes.
class TreeFileTest : public TTempDirTest {
 protected:
  // A document holding the Car model: Car (aggregate) with Price (basic).
  void LoadCar(TVarnTreeDocument& ADocument) const { ADocument.LoadVarnFile(DataFile("car.vrn")); }

  // Item(Idx) returns the base node type; the static_cast relies on every node in these documents
  // being a TVarnNode.
  static TVarnNode* Child(const TVarnNode* ANode, int Idx) {
    return static_cast<TVarnNode*>(ANode->Item(Idx));
  }
};

// The exact saved form of the Car model under default formats and parameters. Entries 0 to 25
// cover the declaration, the tree parameters and the formats, and entry 26 onward is the tree; the
// place element is one entry split across two source lines.
const std::vector<std::string> CarDocument = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<VarnTree>",
    "  <treeformat>",
    "    <config method=\"Walker\" orientation=\"TopDown\"/>",
    "    <border top=\"0\" left=\"0\" bottom=\"0\" right=\"0\"/>",
    "    <stretch X=\"100\" Y=\"100\"/>",
    "    <place node=\"20\" level=\"60\" minlevel=\"20\" mirror=\"False\" alignlevels=\"True\" "
    "alignparents=\"True\" color=\"FFFFFF\"/>",
    "  </treeformat>",
    "  <nodeformat class=\"all\">",
    "    <width min=\"50\" max=\"150\"/>",
    "    <height min=\"10\" max=\"30\"/>",
    "    <up X=\"50\" Xunit=\"Perc\" Y=\"0\" Yunit=\"Perc\"/>",
    "    <down X=\"50\" Xunit=\"Perc\" Y=\"100\" Yunit=\"Perc\"/>",
    "    <font name=\"Arial\" size=\"10\" color=\"FF000008\" style=\"\"/>",
    "    <linepen color=\"000000\" width=\"1\" style=\"Solid\"/>",
    "    <nodepen color=\"000000\" width=\"1\" style=\"Solid\"/>",
    "    <nodebrush color=\"FFFFFF\" style=\"Solid\"/>",
    "    <node shape=\"Rectangle\" align=\"Center\"/>",
    "    <round X=\"10\" Xunit=\"Pix\" Y=\"10\" Yunit=\"Pix\"/>",
    "    <text wrap=\"True\" clip=\"False\" trim=\"-1\" line=\"1\"/>",
    "    <textalign X=\"Center\" Y=\"Center\"/>",
    "    <textborder top=\"3\" left=\"5\" bottom=\"3\" right=\"5\"/>",
    "    <nodeformat class=\"basic\"/>",
    "    <nodeformat class=\"aggregate\"/>",
    "    <nodeformat class=\"link\"/>",
    "  </nodeformat>",
    "  <node class=\"aggregate\">",
    "    <text>Car</text>",
    "    <node class=\"basic\">",
    "      <text>Price</text>",
    "    </node>",
    "  </node>",
    "</VarnTree>",
};

// Every line, including the last, ends with CR LF, matching the bytes a save writes.
std::string CrLfText(const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& line : Lines) text += line + "\r\n";
  return text;
}

TEST_F(TreeFileTest, TheCarDocumentComesOutLineForLine) {
  TVarnTreeDocument document;
  LoadCar(document);
  const std::string path = PathOf("car.vrt");
  document.SaveVarnTreeFile(path);
  // Compared byte for byte, so line endings, indentation and attribute order all count.
  EXPECT_EQ(ReadBytes(path), CrLfText(CarDocument));
}

TEST_F(TreeFileTest, FormatsOnlyAndTreeOnlyWriteTheirPartsAlone) {
  TVarnTreeDocument document;
  LoadCar(document);
  // Entries 0 to 25 are the declaration, the opening root and every format; a formats-only save
  // then just closes the root.
  std::vector<std::string> formats(CarDocument.begin(), CarDocument.begin() + 26);
  formats.push_back("</VarnTree>");
  EXPECT_EQ(SavedLines(document, true, false), formats);
  // A tree-only save keeps the declaration and the opening root, then goes straight to the nodes
  // through the closing root.
  std::vector<std::string> tree = {CarDocument[0], CarDocument[1]};
  tree.insert(tree.end(), CarDocument.begin() + 26, CarDocument.end());
  EXPECT_EQ(SavedLines(document, false, true), tree);
  // With no root node, a tree-only save has nothing inside and writes the root element
  // self-closed.
  document.TreeDrawer().SetRoot(nullptr);
  EXPECT_EQ(SavedLines(document, false, true), (std::vector<std::string>{CarDocument[0], "<VarnTree/>"}));
}

TEST(TreeFileEncodingTest, ValuesAndTheirTexts) {
  struct TCase {
    std::string Written;
    std::string Expected;
  };
  // Colours are written as the hex of their integer value, so clRed, held in the low byte, shows
  // as "0000FF", and system colours keep their high byte ("FF000008"). Font styles always come out
  // in the order B I U S whatever order the set was given in. Pen style 7 and the three square or
  // circle shapes have no text and give an empty string.
  const std::vector<TCase> cases = {
      {ColorToDocText(clWhite), "FFFFFF"},
      {ColorToDocText(clRed), "0000FF"},
      {ColorToDocText(0x123456), "123456"},
      {ColorToDocText(clWindowText), "FF000008"},
      {ColorToDocText(clBtnFace), "FF00000F"},
      {ColorToDocText(clNone), "1FFFFFFF"},
      {UnitToDocText(Upix), "Pix"},
      {UnitToDocText(Uperc), "Perc"},
      {FontStyleToDocText({}), ""},
      {FontStyleToDocText({fsStrikeOut, fsBold}), "BS"},
      {FontStyleToDocText({fsBold, fsItalic, fsUnderline, fsStrikeOut}), "BIUS"},
      {PenStyleToDocText(psSolid), "Solid"},
      {PenStyleToDocText(psDash), "Dash"},
      {PenStyleToDocText(psDot), "Dot"},
      {PenStyleToDocText(psDashDot), "DastDot"},
      {PenStyleToDocText(psDashDotDot), "DashDotDot"},
      {PenStyleToDocText(psClear), "Clear"},
      {PenStyleToDocText(psInsideFrame), "InsideFrame"},
      {PenStyleToDocText(TPenStyle(7)), ""},
      {BrushStyleToDocText(bsSolid), "Solid"},
      {BrushStyleToDocText(bsClear), "Clear"},
      {BrushStyleToDocText(bsHorizontal), "Horizontal"},
      {BrushStyleToDocText(bsVertical), "Vertical"},
      {BrushStyleToDocText(bsFDiagonal), "FDiagonal"},
      {BrushStyleToDocText(bsBDiagonal), "BDiagonal"},
      {BrushStyleToDocText(bsCross), "Cross"},
      {BrushStyleToDocText(bsDiagCross), "DiagCross"},
      {AlignmentToDocText(taLeftJustify), "LeftJustify"},
      {AlignmentToDocText(taRightJustify), "RightJustify"},
      {AlignmentToDocText(taCenter), "Center"},
      {ShapeToDocText(stRectangle), "Rectangle"},
      {ShapeToDocText(stRoundRect), "RoundRect"},
      {ShapeToDocText(stEllipse), "Ellipse"},
      {ShapeToDocText(stSquare), ""},
      {ShapeToDocText(stRoundSquare), ""},
      {ShapeToDocText(stCircle), ""},
  };
  // The case index in the message identifies which encoding failed.
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].Written, cases[i].Expected) << "case " << i;
}

TEST(TreeFileEncodingTest, TextsAndTheirValues) {
  // Colour texts are read as hex, lowercase included; errors quote the text with a "$" prefix, and
  // an empty text still fails.
  EXPECT_EQ(DocTextToColor("FF000008"), clWindowText);
  EXPECT_EQ(DocTextToColor("FFFFFF"), clWhite);
  EXPECT_EQ(DocTextToColor("0000ff"), clRed);
  EXPECT_THROW_MSG(DocTextToColor("GGGGGG"), EConvertError, "'$GGGGGG' is not a valid integer value");
  EXPECT_THROW_MSG(DocTextToColor(""), EConvertError, "'$' is not a valid integer value");

  EXPECT_EQ(DocTextToUnit("Pix"), Upix);
  // Only the exact text "Pix" gives pixels; every other text, including case variants and the
  // empty string, gives percent.
  for (const char* text : {"Perc", "pix", "PIX", "", "%"}) EXPECT_EQ(DocTextToUnit(text), Uperc) << text;

  EXPECT_EQ(DocTextToFontStyle("").Bits(), 0);
  // Only capital B, I, U and S count, and repeats do no harm: in "SxIb" the lowercase b and the x
  // are skipped, leaving italic and strike-out.
  EXPECT_EQ(DocTextToFontStyle("SxIb").Bits(), TFontStyles({fsItalic, fsStrikeOut}).Bits());
  EXPECT_EQ(DocTextToFontStyle("UUB").Bits(), TFontStyles({fsBold, fsUnderline}).Bits());

  // Every pen style read back from its own text gives the same style.
  for (int s = psSolid; s <= psInsideFrame; ++s)
    EXPECT_EQ(DocTextToPenStyle(PenStyleToDocText(TPenStyle(s))), s);
  // Texts that no style writes, matched case-sensitively, fall back to psSolid.
  for (const char* text : {"DashDot", "dash", ""}) EXPECT_EQ(DocTextToPenStyle(text), psSolid) << text;
  for (int s = bsSolid; s <= bsDiagCross; ++s)
    EXPECT_EQ(DocTextToBrushStyle(BrushStyleToDocText(TBrushStyle(s))), s);
  // Brush styles are matched case-sensitively too; anything unmatched gives bsSolid.
  EXPECT_EQ(DocTextToBrushStyle("horizontal"), bsSolid);
  EXPECT_EQ(DocTextToAlignment("LeftJustify"), taLeftJustify);
  EXPECT_EQ(DocTextToAlignment("RightJustify"), taRightJustify);
  EXPECT_EQ(DocTextToAlignment("Left"), taCenter);
  EXPECT_EQ(DocTextToShape("Ellipse"), stEllipse);
  EXPECT_EQ(DocTextToShape("RoundRect"), stRoundRect);
  EXPECT_EQ(DocTextToShape(""), stRectangle);
  EXPECT_EQ(DocTextToShape("Circle"), stRectangle);
}

// Every property of a format away from its default, written and read back.
TEST_F(TreeFileTest, EveryFormatValueSurvivesTheRoundTrip) {
  TVarnTreeDocument document;
  LoadCar(document);
  // A reference into the document's own "link" class, so every change below lands in the shared
  // format.
  TNodeFormat& link = *document.FindFormat("link");
  // Negative and zero sizes are stored as given, which lets the round trip check that they
  // survive.
  link.SetMinWidth(-7);
  link.SetMaxWidth(400);
  link.SetMinHeight(0);
  link.SetMaxHeight(99);
  link.SetUpAnchor({-3, 12, Upix, Uperc});
  link.SetDownAnchor({40, 2, Uperc, Upix});
  // The character set is not stored: a font read takes the default font's.
  link.SetFont(
      TFont("Times New Roman", 13, clGrayText, {fsBold, fsUnderline, fsStrikeOut}, EASTEUROPE_CHARSET));
  link.SetLinePen(TPen(0x102030, 3, psDashDot));
  link.SetNodePen(TPen(clHighlight, 0, psInsideFrame));
  link.SetNodeBrush(TBrush(0xABCDEF, bsHorizontal));
  link.SetNodeAlign(taRightJustify);
  link.SetShape(stEllipse);
  link.SetRoundEdge({5, 50, Uperc, Upix});
  link.SetTextBorder({1, 2, 3, 4});
  link.SetTextWrap(false);
  link.SetTextClip(true);
  link.SetTextTrim(4);
  link.SetTextXAlign(taLeftJustify);
  link.SetTextYAlign(taRightJustify);
  link.SetLineSpacing(1.25);
  // "basic" is changed too, so that more than one class differs from its default.
  document.FindFormat("basic")->SetShape(stRoundRect);
  TVarnNode* price = Child(document.VarnRoot(), 0);
  // Moves Price into "link" so that its trim of 4 and the other settings apply to a node that is
  // actually written.
  price->SetNodeClass("link");
  const std::string path = PathOf("all.vrt");
  document.SaveVarnTreeFile(path);

  TVarnTreeDocument loaded;
  loaded.LoadVarnTreeFile(path);
  // The whole text is stored; the trim still cuts what is shown.
  EXPECT_EQ(static_cast<TVarnNode*>(loaded.VarnRoot()->Item(0))->FullText(), "Price");
  // FullText keeps "Price", while Text shows the first 4 characters, "Pric".
  EXPECT_EQ(loaded.VarnRoot()->Item(0)->Text(), "Pric");
  // Describe covers the whole document, so every changed property is compared at once.
  EXPECT_EQ(Describe(loaded), Describe(document));
  EXPECT_EQ(loaded.FindFormat("link")->NodeBrush().Style(), bsHorizontal);
  EXPECT_EQ(loaded.FindFormat("link")->NodePen().Color(), clHighlight);
  // Saving the loaded copy again gives the same lines, so reading adds or drops nothing.
  EXPECT_EQ(SavedLines(loaded), SavedLines(document));
}

TEST_F(TreeFileTest, NodesOfAClassAndIndividualFormatsAreWrittenAsDifferences) {
  TVarnTreeDocument document;
  LoadCar(document);
  TVarnNode* price = Child(document.VarnRoot(), 0);
  price->SetNodeClass("");  // an individual copy of "basic"
  TFont font = price->NodeFormat()->Font();
  font.SetStyle({fsItalic});
  price->NodeFormat()->SetFont(font);
  // AddChild returns the node it added, which is why the result can be cast and kept.
  auto* plain = static_cast<TVarnNode*>(document.VarnRoot()->AddChild(new TVarnNode("Plain")));
  plain->SetNodeClass("");
  plain->SetNodeClass("");                                 // a fresh format without parent
  document.VarnRoot()->AddChild(new TVarnNode("Safety"));  // no format of its own: "all"
  auto* trimmed = static_cast<TVarnNode*>(document.VarnRoot()->AddChild(new TVarnNode("Comfort")));
  trimmed->SetNodeClass("link");
  // The trim is changed after Comfort joined "link"; Comfort's node line still names only the
  // class, since the class's values are written with the formats.
  document.FindFormat("link")->SetTextTrim(3);

  const std::vector<std::string> lines = SavedLines(document);
  // Cuts the saved lines at the root node, leaving only the tree part.
  const std::vector<std::string> tree(std::find(lines.begin(), lines.end(), "  <node class=\"aggregate\">"),
                                      lines.end());
  std::vector<std::string> expected = {
      "  <node class=\"aggregate\">",
      "    <text>Car</text>",
      "    <node>",
      "      <text>Price</text>",
      "      <nodeformat parent=\"basic\">",
      "        <font name=\"Arial\" size=\"10\" color=\"FF000008\" style=\"I\"/>",
      "      </nodeformat>",
      "    </node>",
      "    <node>",
      "      <text>Plain</text>",
      "      <nodeformat>",
  };
  // Plain's format has no parent, so every property is written: entries 9 to 21 of CarDocument,
  // width through textborder.
  expected.insert(expected.end(), CarDocument.begin() + 9, CarDocument.begin() + 22);
  // Entries from index 11 on are the copied lines; four more spaces place them inside the node's
  // nodeformat.
  for (size_t i = 11; i < expected.size(); ++i) expected[i] = "    " + expected[i];
  expected.insert(expected.end(), {"      </nodeformat>", "    </node>", "    <node class=\"all\">",
                                   "      <text>Safety</text>", "    </node>", "    <node class=\"link\">",
                                   "      <text>Comfort</text>", "    </node>", "  </node>", "</VarnTree>"});
  EXPECT_EQ(tree, expected);

  const std::string path = PathOf("diff.vrt");
  document.SaveVarnTreeFile(path);
  TVarnTreeDocument loaded;
  loaded.LoadVarnTreeFile(path);
  // The differences-only form reads back to the same document.
  EXPECT_EQ(Describe(loaded), Describe(document));
}

// One property of "link" changed at a time: only its element is written,
// with all its attributes; line spacings equal within the tolerance count
// as equal.
TEST_F(TreeFileTest, EachDifferenceIsWrittenAloneWithAllItsAttributes) {
  struct TCase {
    std::function<void(TNodeFormat&)> Change;
    // An empty Element means "link" equals its parent and is written self-closed.
    std::string Element;  // empty: none
  };
  const std::vector<TCase> cases = {
      {[](TNodeFormat& F) { F.SetLineSpacing(1 + 5e-13); }, ""},
      {[](TNodeFormat& F) { F.SetLineSpacing(1.0001); },
       "<text wrap=\"True\" clip=\"False\" trim=\"-1\" line=\"1.0001\"/>"},
      {[](TNodeFormat& F) { F.SetTextTrim(0); },
       "<text wrap=\"True\" clip=\"False\" trim=\"0\" line=\"1\"/>"},
      {[](TNodeFormat& F) { F.SetMaxHeight(31); }, "<height min=\"10\" max=\"31\"/>"},
      {[](TNodeFormat& F) { F.SetNodeAlign(taRightJustify); },
       "<node shape=\"Rectangle\" align=\"RightJustify\"/>"},
      {[](TNodeFormat& F) { F.SetTextYAlign(taLeftJustify); }, "<textalign X=\"Center\" Y=\"LeftJustify\"/>"},
      {[](TNodeFormat& F) {
         F.SetRoundEdge({10, 10, Upix, Uperc});
       },
       "<round X=\"10\" Xunit=\"Pix\" Y=\"10\" Yunit=\"Perc\"/>"},
      {[](TNodeFormat& F) {
         F.SetDownAnchor({50, 99, Uperc, Uperc});
       },
       "<down X=\"50\" Xunit=\"Perc\" Y=\"99\" Yunit=\"Perc\"/>"},
      {[](TNodeFormat& F) { F.SetTextBorderRight(6); },
       "<textborder top=\"3\" left=\"5\" bottom=\"3\" right=\"6\"/>"},
      {[](TNodeFormat& F) { F.SetNodeBrush(TBrush(clWhite, bsDiagCross)); },
       "<nodebrush color=\"FFFFFF\" style=\"DiagCross\"/>"},
      {[](TNodeFormat& F) { F.SetLinePen(TPen(clBlack, 1, psDashDot)); },
       "<linepen color=\"000000\" width=\"1\" style=\"DastDot\"/>"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    TVarnTreeDocument document;
    // Each case starts from a fresh document, so only its single change differs from the defaults.
    cases[i].Change(*document.FindFormat("link"));
    const std::vector<std::string> lines = SavedLines(document, true, false);
    const std::vector<std::string> expected =
        cases[i].Element.empty() ? std::vector<std::string>{"    <nodeformat class=\"link\"/>"}
                                 : std::vector<std::string>{"    <nodeformat class=\"link\">",
                                                            "      " + cases[i].Element, "    </nodeformat>"};
    const auto at = std::find(lines.begin(), lines.end(), expected[0]);
    // Ensures enough lines follow the match for the slice below to stay in range; the ASSERT ends
    // the whole test on the first short case.
    ASSERT_GE(std::distance(at, lines.end()), std::ptrdiff_t(expected.size())) << "case " << i;
    EXPECT_EQ(std::vector<std::string>(at, at + std::ptrdiff_t(expected.size())), expected) << "case " << i;
  }
}

TEST_F(TreeFileTest, TreeParametersAndTheirEncodings) {
  TVarnTreeDocument document;
  LoadCar(document);
  TVarnTreeDrawer& drawer = document.TreeDrawer();
  drawer.SetDrawMethod(dmBottomUp);
  drawer.SetAlignTerminals(true);  // "Align": not stored
  drawer.SetOrientation(oRightLeft);
  // The border is written as top 2, left -1, bottom 4, right 3, so these braces give left, top,
  // right and bottom in that order.
  drawer.SetBorder({-1, 2, 3, 4});
  // The stretches are written as whole percentages: 1.505 gives 150 and 0.025 gives 2.
  drawer.SetXStretch(1.505);
  drawer.SetYStretch(0.025);
  // Separations are written as whole numbers, with halves going to the even neighbour: 12.5 gives
  // 12 and 13.5 gives 14.
  drawer.SetNodeSeparation(12.5);
  drawer.SetLevelSeparation(13.5);
  drawer.SetMinLevelSeparation(-2);
  drawer.SetXMirror(true);
  drawer.SetYMirror(true);  // not stored
  drawer.SetAlignLevels(false);
  // apDescendants is stored only as alignparents="False".
  drawer.SetAlignParents(apDescendants);
  document.SetBackgroundColor(clInfoBk);
  const std::vector<std::string> lines = SavedLines(document);
  // Entries 3 to 6 are the config, border, stretch and place elements.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 7),
            (std::vector<std::string>{
                "    <config method=\"BottomUp\" orientation=\"RightLeft\"/>",
                "    <border top=\"2\" left=\"-1\" bottom=\"4\" right=\"3\"/>",
                "    <stretch X=\"150\" Y=\"2\"/>",
                "    <place node=\"12\" level=\"14\" minlevel=\"-2\" mirror=\"True\" alignlevels=\"False\" "
                "alignparents=\"False\" color=\"FF000018\"/>",
            }));

  const std::string path = PathOf("params.vrt");
  document.SaveVarnTreeFile(path);
  // Terminal alignment, vertical mirroring and the offsets are not stored:
  // reading leaves the reader's own values, so a bottom-up document shows
  // "Align" or "Distribute" by what the reader had.
  for (bool kept : {false, true}) {
    TVarnTreeDocument loaded;
    loaded.TreeDrawer().SetAlignTerminals(kept);
    loaded.TreeDrawer().SetYMirror(kept);
    loaded.TreeDrawer().SetXOffset(kept ? 7 : 0);
    loaded.TreeDrawer().SetYOffset(kept ? -8 : 0);
    loaded.LoadVarnTreeFile(path);
    EXPECT_EQ(DescribeParameters(loaded),
              Fmt("method 0 orientation 3 border -1 2 3 4 stretch 1.5 0.02 sep 12 14 -2 mirror 1 %d levels 0 "
                  "parents 0 terminals %d offset %s background FF000018",
                  int(kept), int(kept), kept ? "7 -8" : "0 0"));
  }
}

TEST_F(TreeFileTest, ReadingIsLenientWhereTheFormatSaysSo) {
  const std::string path =
      WriteDocument("lenient.vrt", {
                                       "<VarnTree>",
                                       "<extra/>",
                                       "<treeformat>",
                                       "<config method=\"Spiral\" orientation=\"Diagonal\" colour=\"x\"/>",
                                       "<place mirror=\"yes\" alignlevels=\"0\" level=\"$20\"/>",
                                       "<unknown node=\"x\"/>",
                                       "</treeformat>",
                                       "<nodeformat class=\"all\" parent=\"ignored\">",
                                       "<up X=\"7\" Xunit=\"pix\" Yunit=\"Pix\"/>",
                                       "<font style=\"bius\" size=\"12\"/>",
                                       "<sparkle level=\"9\"/>",
                                       "</nodeformat>",
                                       "<node class=\"all\"><text>A</text><text>B</text><stray/></node>",
                                       "</VarnTree>",
                                   });
  TVarnTreeDocument document;
  // These values are set before reading to show that unknown method and orientation texts do not
  // keep them.
  document.TreeDrawer().SetOrientation(oBottomUp);
  document.TreeDrawer().SetDrawMethod(dmQP);
  document.LoadVarnTreeFile(path);
  const TVarnTreeDrawer& drawer = document.TreeDrawer();
  // "Spiral" and "Diagonal" match nothing, so the defaults Walker and TopDown are taken instead of
  // the previous values.
  EXPECT_EQ(drawer.DrawMethod(), dmWalker);
  EXPECT_EQ(drawer.Orientation(), oTopDown);
  // mirror="yes" reads as true and alignlevels="0" as false.
  EXPECT_TRUE(drawer.XMirror());
  EXPECT_FALSE(drawer.AlignLevels());
  // level="$20" is read as hexadecimal, giving 32.
  EXPECT_EQ(drawer.LevelSeparation(), 32);
  EXPECT_EQ(drawer.NodeSeparation(), 20);  // absent: unchanged
  const TNodeFormat& all = *document.Formats();
  // The lowercase "pix" unit gives percent for X, and Y, missing, stays 0 in the "Pix" unit that
  // was named.
  EXPECT_EQ(AnchorText(all.UpAnchor()), "7%,0px");
  EXPECT_EQ(all.Font().Size(), 12);
  // The lowercase letters in "bius" are not style letters, so the style stays empty.
  EXPECT_TRUE(all.Font().Style().Empty());
  // The parent attribute on the top format and the unknown sparkle element create no children.
  EXPECT_EQ(all.ChildCount(), 0);
  // Of the two text elements, the first one wins, and the stray element is skipped.
  EXPECT_EQ(document.VarnRoot()->FullText(), "A");
  EXPECT_EQ(document.VarnRoot()->NodeFormat(), document.Formats());
}

// A format's nested classes come after its differences when this system
// writes them; read in another order, only the cascading values reach the
// classes already registered below.
TEST_F(TreeFileTest, DifferencesAfterNestedClassesReachThemOnlyWhenTheyCascade) {
  // "basic" is declared before the differences of "all", the reverse of the saved order.
  const std::string path = WriteDocument("order.vrt", {
                                                          "<VarnTree>",
                                                          "<nodeformat class=\"all\">",
                                                          "<nodeformat class=\"basic\"/>",
                                                          "<width min=\"1\" max=\"2\"/>",
                                                          "<font name=\"Courier\"/>",
                                                          "<textborder left=\"9\"/>",
                                                          "</nodeformat>",
                                                          "</VarnTree>",
                                                      });
  TVarnTreeDocument document;
  // Formats only, since the file has no tree.
  document.LoadVarnTreeFile(path, true, false);
  const TNodeFormat& basic = *document.FindFormat("basic");
  EXPECT_EQ(basic.MaxWidth(), 2);
  EXPECT_EQ(basic.Font().Name(), "Arial");
  EXPECT_EQ(basic.TextBorder().Left, 5);
  EXPECT_EQ(document.Formats()->Font().Name(), "Courier");
  EXPECT_EQ(document.Formats()->TextBorder().Left, 9);
  // The class nested first becomes the first child of "all".
  EXPECT_EQ(document.Formats()->GetChild(0), &basic);
}

// A node's individual format belongs to that node alone: a class name on it
// and classes nested inside it are not taken, so no other node can come to
// share a format that its node frees.
TEST_F(TreeFileTest, AnIndividualFormatHidesNoClassesInside) {
  const std::string path =
      WriteDocument("hidden.vrt", {
                                      "<VarnTree>",
                                      "<node>",
                                      "<text>Owner</text>",
                                      "<nodeformat class=\"hidden\" parent=\"basic\">",
                                      "<nodeformat class=\"inner\"><width max=\"77\"/></nodeformat>",
                                      "<width max=\"88\"/>",
                                      "</nodeformat>",
                                      "<node class=\"inner\"><text>A</text></node>",
                                      "<node class=\"hidden\"><text>B</text></node>",
                                      "</node>",
                                      "</VarnTree>",
                                  });
  // The "hidden" class name and the "inner" class inside the node's format must not be registered.
  TVarnTreeDocument document;
  document.LoadVarnTreeFile(path);
  TVarnNode* owner = document.VarnRoot();
  // The node's format carries no class although the file gave it one.
  EXPECT_EQ(owner->NodeClass(), "");
  EXPECT_EQ(owner->NodeFormat()->Parent(), document.FindFormat("basic"));
  EXPECT_EQ(owner->NodeFormat()->MaxWidth(), 88);
  EXPECT_EQ(owner->NodeFormat()->ChildCount(), 0);
  // "inner" was not registered, so the nodes naming "inner" and "hidden" below fall back to "all".
  EXPECT_EQ(document.FindFormat("inner"), nullptr);
  EXPECT_EQ(Child(owner, 0)->NodeFormat(), document.Formats());
  EXPECT_EQ(Child(owner, 1)->NodeFormat(), document.Formats());
  // Clearing the root frees Owner's format, which was a child of "basic" while it lived;
  // afterwards "basic" has none.
  document.TreeDrawer().SetRoot(nullptr);
  EXPECT_EQ(document.FindFormat("basic")->ChildCount(), 0);
}

// A document styled elsewhere, with its own look of "basic" and "link" and
// a class the current formats do not have.
const std::vector<std::string> StyleDocument = {
    "<VarnTree>",
    "<treeformat><config orientation=\"LeftRight\"/><place color=\"00FF00\" node=\"33\"/></treeformat>",
    "<nodeformat class=\"all\">",
    "<nodebrush color=\"EEEEEE\" style=\"Solid\"/>",
    "<nodeformat class=\"basic\"><nodebrush color=\"0000FF\" style=\"Cross\"/></nodeformat>",
    "<nodeformat class=\"aggregate\"/>",
    "<nodeformat class=\"link\"><width min=\"70\" max=\"71\"/></nodeformat>",
    "<nodeformat class=\"extra\"/>",
    "</nodeformat>",
    "<node class=\"extra\">",
    "<text>Other</text>",
    "<node><text>Own</text><nodeformat parent=\"basic\"><font name=\"Courier\"/></nodeformat></node>",
    "<node class=\"link\"><text>Linked</text></node>",
    "</node>",
    "<node class=\"basic\"><text>Second top</text></node>",
    "</VarnTree>",
};

class TreeFileModesTest : public TreeFileTest {
 protected:
  // The Car tree with an individual format below "basic" that differs in
  // its font, one without a parent, and a node of "link", whose look is
  // custom.
  void SetUp() override {
    TreeFileTest::SetUp();
    LoadCar(FDocument);
    TVarnNode* price = Child(FDocument.VarnRoot(), 0);
    // Price gets an individual copy of "basic" with the Verdana font as its only difference.
    price->SetNodeClass("");
    price->NodeFormat()->SetFont(TFont("Verdana", 9));
    auto* free = static_cast<TVarnNode*>(FDocument.VarnRoot()->AddChild(new TVarnNode("Free")));
    // A second empty class gives Free a format without a parent, as in the differences test.
    free->SetNodeClass("");
    free->SetNodeClass("");
    free->NodeFormat()->SetMaxWidth(300);
    auto* link = static_cast<TVarnNode*>(FDocument.VarnRoot()->AddChild(new TVarnNode("Link")));
    link->SetNodeClass("link");
    // Gives "link" a red pen, so a restyle can be seen to replace it.
    FDocument.FindFormat("link")->SetLinePen(TPen(clRed, 2));
    // Set so the load tests can check whether reading clears it.
    FDocument.SetFileModified(true);
    FStylePath = WriteDocument("style.vrt", StyleDocument);
  }

  TVarnTreeDocument FDocument;
  std::string FStylePath;
};

TEST_F(TreeFileModesTest, FormatOnlyRestylesTheTreeWithTheDocumentsClasses) {
  // The tree description is taken before restyling, to be compared at the end.
  const std::string treeBefore = SavedLines(FDocument, false, true).size() > 0 ? DescribeTree(FDocument) : "";
  // Reads only the formats of the style document into the Car document.
  FDocument.LoadVarnTreeFile(FStylePath, true, false);

  TVarnTreeDocument style;
  style.LoadVarnTreeFile(FStylePath);
  // A separate whole read of the same file serves as the reference for the classes.
  EXPECT_EQ(DescribeClasses(*FDocument.Formats()), DescribeClasses(*style.Formats()));
  EXPECT_EQ(FDocument.TreeDrawer().Orientation(), oLeftRight);
  EXPECT_EQ(FDocument.TreeDrawer().NodeSeparation(), 33);
  EXPECT_EQ(FDocument.BackgroundColor(), 0x00FF00);

  TVarnNode* car = FDocument.VarnRoot();
  EXPECT_EQ(car->FullText(), "Car");
  // Car keeps the class "aggregate", now the style document's object.
  EXPECT_EQ(car->NodeFormat(), FDocument.FindFormat("aggregate"));
  // Individual formats take their classes' values from the document.
  TVarnNode* price = Child(car, 0);
  EXPECT_EQ(price->NodeClass(), "");
  EXPECT_EQ(price->NodeFormat()->Parent(), FDocument.FindFormat("basic"));
  EXPECT_EQ(FormatValues(*price->NodeFormat()), FormatValues(*FDocument.FindFormat("basic")));
  TVarnNode* free = Child(car, 1);
  EXPECT_EQ(free->NodeFormat()->Parent(), FDocument.Formats());
  // Free's maximum width of 300 is lost; its new parent "all" gives 150.
  EXPECT_EQ(free->NodeFormat()->MaxWidth(), 150);
  EXPECT_EQ(Child(car, 2)->NodeFormat(), FDocument.FindFormat("link"));
  // The red pen set in SetUp is gone, because "link" now comes from the style document.
  EXPECT_EQ(Child(car, 2)->LinePen().Color(), clBlack);
  // The one child of "basic" is Price's individual format.
  EXPECT_EQ(FDocument.FindFormat("basic")->ChildCount(), 1);
  // The format that had no parent now hangs below "all", is written with
  // parent "all" and is read back below it.
  const std::string restyled = PathOf("restyled.vrt");
  FDocument.SaveVarnTreeFile(restyled);
  TVarnTreeDocument again;
  again.LoadVarnTreeFile(restyled);
  // The restyled document survives its own save and reload.
  EXPECT_EQ(Describe(again), Describe(FDocument));
  EXPECT_EQ(Child(again.VarnRoot(), 1)->NodeFormat()->Parent(), again.Formats());

  // The load name stays the model's expanded path, the save name is cleared, and the flag is reset
  // even though the tree changed.
  EXPECT_EQ(FDocument.LoadFileName(), ExpandFileName(DataFile("car.vrn")));
  EXPECT_EQ(FDocument.SaveFileName(), "");
  EXPECT_FALSE(FDocument.FileModified());
  EXPECT_NE(treeBefore, DescribeTree(FDocument));
}

// A formats-only read into a document with no tree gives no root, but the document still takes the
// file as its load name.
TEST_F(TreeFileModesTest, FormatOnlyIntoAnUntitledDocumentTakesItsName) {
  TVarnTreeDocument document;
  document.LoadVarnTreeFile(FStylePath, true, false);
  EXPECT_EQ(document.VarnRoot(), nullptr);
  EXPECT_EQ(document.LoadFileName(), FStylePath);
  EXPECT_EQ(document.SaveFileName(), "");
}

// A top format without a class name is still the class "all": its nodes
// share it, are restyled with the new formats' "all" (neither adopted nor
// freed with the old formats), and it is written back with its name.
TEST_F(TreeFileModesTest, AClasslessTopFormatIsTheClassAll) {
  // The top nodeformat has no class attribute; the second node's format names "all" as its parent.
  const std::string path = WriteDocument(
      "classless.vrt", {"<VarnTree><nodeformat/><node class=\"all\"><text>A</text>"
                        "<node><text>B</text><nodeformat parent=\"all\"><font name=\"Courier\"/></nodeformat>"
                        "</node></node></VarnTree>"});
  // Restyles either with the style document's formats or with this same file read again, formats
  // only.
  for (bool ThenWhole : {false, true}) {
    TVarnTreeDocument document;
    document.LoadVarnTreeFile(path);
    EXPECT_EQ(document.Formats()->FormatClass(), "all");
    TVarnNode* a = document.VarnRoot();
    EXPECT_EQ(a->NodeFormat(), document.Formats());
    EXPECT_EQ(Child(a, 0)->NodeFormat()->Parent(), document.Formats());
    if (ThenWhole) {
      document.LoadVarnTreeFile(path, true, false);
    } else {
      document.LoadVarnTreeFile(FStylePath, true, false);
      // The root now shows the EEEEEE brush of the style's "all".
      EXPECT_EQ(a->NodeBrush().Color(), static_cast<TColor>(0xEEEEEE));
    }
    EXPECT_EQ(a->NodeFormat(), document.Formats());
    // B keeps owning its individual format through the restyle.
    EXPECT_TRUE(Child(a, 0)->OwnsNodeFormat());
    EXPECT_EQ(Child(a, 0)->NodeFormat()->Parent(), document.Formats());
    const std::vector<std::string> lines = SavedLines(document);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  <nodeformat class=\"all\">"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  <node class=\"all\">"), lines.end());
    // Restyled, the node's own format took all its values from "all".
    EXPECT_NE(std::find(lines.begin(), lines.end(), "      <nodeformat parent=\"all\"/>"), lines.end());
  }
}

TEST_F(TreeFileModesTest, TreeOnlyKeepsTheCurrentFormatsAndParameters) {
  const std::string classesBefore = DescribeClasses(*FDocument.Formats());
  const std::string parametersBefore = DescribeParameters(FDocument);
  // Reads only the tree of the style document into the fixture's document.
  FDocument.LoadVarnTreeFile(FStylePath, false, true);
  EXPECT_EQ(DescribeClasses(*FDocument.Formats()), classesBefore);
  EXPECT_EQ(DescribeParameters(FDocument), parametersBefore);

  TVarnNode* other = FDocument.VarnRoot();
  EXPECT_EQ(other->FullText(), "Other");
  EXPECT_EQ(other->NodeClass(), "all");  // "extra" is not a current class
  EXPECT_EQ(other->NodeFormat(), FDocument.Formats());
  TVarnNode* own = Child(other, 0);
  // Own attaches to the current "basic": its own Courier font is kept, but the brush comes from
  // the current "basic", not the style's Cross.
  EXPECT_EQ(own->NodeFormat()->Parent(), FDocument.FindFormat("basic"));
  EXPECT_EQ(own->NodeFormat()->Font().Name(), "Courier");
  EXPECT_EQ(own->NodeFormat()->NodeBrush().Style(), bsSolid);
  TVarnNode* linked = Child(other, 1);
  // Linked uses the current "link" with the red pen from SetUp.
  EXPECT_EQ(linked->LinePen().Color(), clRed);
  // A further top-level node goes below the first.
  ASSERT_EQ(other->ChildCount(), 3);
  EXPECT_EQ(Child(other, 2)->FullText(), "Second top");

  // The tree-only read takes the file as its load name, clears the save name and resets the flag.
  EXPECT_EQ(FDocument.LoadFileName(), FStylePath);
  EXPECT_EQ(FDocument.SaveFileName(), "");
  EXPECT_FALSE(FDocument.FileModified());
}

TEST_F(TreeFileModesTest, WholeDocumentTakesEverythingAndBothNames) {
  FDocument.LoadVarnTreeFile(FStylePath);
  // "extra" now exists, because the whole read brought the style's classes.
  EXPECT_EQ(FDocument.VarnRoot()->NodeClass(), "extra");
  TVarnNode* own = Child(FDocument.VarnRoot(), 0);
  // The brush is the Cross of the style's "basic", while the font is the node's own Courier.
  EXPECT_EQ(own->NodeFormat()->NodeBrush().Style(), bsCross);
  EXPECT_EQ(own->NodeFormat()->Font().Name(), "Courier");
  EXPECT_EQ(FDocument.LoadFileName(), FStylePath);
  EXPECT_EQ(FDocument.SaveFileName(), FStylePath);
  EXPECT_FALSE(FDocument.FileModified());
}

TEST_F(TreeFileModesTest, AWholeDocumentWithoutTreeKeepsTheTree) {
  TVarnTreeDocument style;
  style.LoadVarnTreeFile(FStylePath);
  const std::string path = PathOf("formats.vrt");
  // Writes the style's formats and parameters without any nodes.
  style.SaveVarnTreeFile(path, true, false);
  const std::string texts = "Car Price Free Link";
  // A whole read of a file without nodes replaces the formats and parameters but leaves the
  // existing tree in place.
  FDocument.LoadVarnTreeFile(path);
  EXPECT_EQ(DescribeClasses(*FDocument.Formats()), DescribeClasses(*style.Formats()));
  EXPECT_EQ(DescribeParameters(FDocument), DescribeParameters(style));
  ASSERT_EQ(FDocument.VarnRoot()->ChildCount(), 3);
  EXPECT_EQ(FDocument.VarnRoot()->FullText() + " " + Child(FDocument.VarnRoot(), 0)->FullText() + " " +
                Child(FDocument.VarnRoot(), 1)->FullText() + " " + Child(FDocument.VarnRoot(), 2)->FullText(),
            texts);
  // The whole read names the file as the save target, even though the tree came from elsewhere.
  EXPECT_EQ(FDocument.SaveFileName(), path);
}

// The style document with a colour that does not convert in its very last
// node: every stage before it would read fine.
TEST_F(TreeFileModesTest, ABrokenDocumentLeavesTheDocumentUntouched) {
  std::vector<std::string> broken = StyleDocument;
  // Replaces the second-to-last entry, the "Second top" node, with a node whose brush colour
  // cannot be converted.
  broken[broken.size() - 2] =
      "<node><text>Last</text><nodeformat><nodebrush color=\"12345G\"/></nodeformat></node>";
  const std::string path = WriteDocument("broken.vrt", broken);
  FDocument.SetSaveFileName("/somewhere/saved.vrt");
  FDocument.SetBackgroundColor(clYellow);
  const std::string before = FullState(FDocument);
  // Formats only do not read the tree, so they meet no error there.
  for (auto [format, tree] : {std::pair{true, true}, {false, true}}) {
    EXPECT_THROW_MSG(FDocument.LoadVarnTreeFile(path, format, tree), EConvertError,
                     "'$12345G' is not a valid integer value");
    EXPECT_EQ(FullState(FDocument), before) << format << tree;
  }
  // A bad value among the tree parameters, read first, changes nothing too.
  broken = StyleDocument;
  // A bad number among the parameters; unlike a colour, this one is quoted without a "$" prefix.
  broken[1] = "<treeformat><config orientation=\"LeftRight\"/><stretch X=\"wide\"/></treeformat>";
  EXPECT_THROW_MSG(FDocument.LoadVarnTreeFile(WriteDocument("broken2.vrt", broken)), EConvertError,
                   "'wide' is not a valid integer value");
  EXPECT_EQ(FullState(FDocument), before);
}

TEST_F(TreeFileModesTest, FilesThatAreNoTreeDocumentsChangeNothing) {
  const std::string before = FullState(FDocument);
  const std::string model = DataFile("car.vrn");
  // A file with no lines at all.
  const std::string empty = WriteDocument("empty.vrt", {});
  const std::string missing = PathOf("missing.vrt");
  const std::string bad = WriteDocument("bad.vrt", {"<VarnTree>", "<node>", "</VarnTree>"});
  // Read whole, for the formats only and for the tree only.
  for (auto [format, tree] : {std::pair{true, true}, {true, false}, {false, true}}) {
    SCOPED_TRACE(std::to_string(format) + std::to_string(tree));
    EXPECT_THROW_MSG(FDocument.LoadVarnTreeFile(model, format, tree), EVarnError,
                     "Unsupported file format: \"" + model + "\"");
    EXPECT_THROW_MSG(FDocument.LoadVarnTreeFile(empty, format, tree), EVarnError,
                     "Unsupported file format: \"" + empty + "\"");
    EXPECT_THROW_MSG(FDocument.LoadVarnTreeFile(missing, format, tree), EXmlFileError,
                     "Cannot open file \"" + missing + "\". No such file or directory");
    EXPECT_THROW_MSG(
        FDocument.LoadVarnTreeFile(bad, format, tree), EXmlError,
        "Error reading XML around line 5: Expecting terminating tag \"</node>\" instead of \"</VarnTree>\"");
    EXPECT_EQ(FullState(FDocument), before);
  }
  const std::string bool_ =
      WriteDocument("bool.vrt", {"<VarnTree><treeformat><place mirror=\"maybe\"/></treeformat></VarnTree>"});
  EXPECT_THROW_MSG(FDocument.LoadVarnTreeFile(bool_), EConvertError,
                   "\"maybe\" is not a valid Boolean value");
  // The text "1,5x" is not a floating point value, so the read fails.
  const std::string float_ =
      WriteDocument("float.vrt", {"<VarnTree><nodeformat><text line=\"1,5x\"/></nodeformat></VarnTree>"});
  EXPECT_THROW_MSG(FDocument.LoadVarnTreeFile(float_), EConvertError,
                   "'1,5x' is not a valid floating point value");
  EXPECT_EQ(FullState(FDocument), before);
}

TEST_F(TreeFileTest, AFailedSaveKeepsThePreviousFileAndTheNames) {
  TVarnTreeDocument document;
  LoadCar(document);
  // 300 extra nodes make the saved file larger than the 4096-byte limit set below.
  for (int i = 0; i < 300; ++i) document.VarnRoot()->AddChild(new TVarnNode("A node with a longer text"));
  const std::string path = PathOf("keep.vrt");
  const std::string old = CrLfText(CarDocument);
  // An existing file under the target name, whose content must survive the failed save.
  WriteFile("keep.vrt", old);
  document.SetFileModified(true);

  std::string error;
  {
    // Skips the test where no size limit can be set.
    if (!TFileSizeLimit::Supported()) GTEST_SKIP() << "no file size limit on this system";
    // The limit stays in force only for the life of this object; the block ends it before the
    // second save.
    TFileSizeLimit full(4096);
    ASSERT_TRUE(full.Active());
    try {
      // The overflow is expected to surface as EXmlFileError, whose message is kept for the check
      // below.
      document.SaveTreeDocument(path);
    } catch (const EXmlFileError& e) {
      error = e.what();
    }
  }

  EXPECT_EQ(error, "Cannot write file \"" + path + "\". File too large");
  // The old file is still there byte for byte after the failed save.
  EXPECT_EQ(ReadBytes(path), old);
  // The save name stays empty and the flag stays set, as if no save had been attempted.
  EXPECT_EQ(document.SaveFileName(), "");
  EXPECT_TRUE(document.FileModified());

  // Without the limit the same save succeeds and sets both names to the path.
  document.SaveTreeDocument(path);
  EXPECT_EQ(document.LoadFileName(), path);
  EXPECT_EQ(document.SaveFileName(), path);
  EXPECT_FALSE(document.FileModified());
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// A chain of Depth nodes below the document root, each of class "basic".
void MakeChain(TVarnTreeDocument& ADocument, int Depth) {
  // The first node becomes the root; each further node is added below the previous one, and
  // SetRoot replaces any chain built earlier.
  TTreeDrawNode* node = new TVarnNode("n");
  ADocument.TreeDrawer().SetRoot(node);
  static_cast<TVarnNode*>(node)->SetNodeClass("basic");
  for (int i = 1; i < Depth; ++i) {
    node = node->AddChild(new TVarnNode("n"));
    static_cast<TVarnNode*>(node)->SetNodeClass("basic");
  }
}

// The deepest tree that can be read back is saved; one level more would
// give a file that no reader takes, so it is refused and the old file stays.
TEST_F(TreeFileTest, TreesTooDeepToBeReadBackAreNotSaved) {
  TVarnTreeDocument document;
  const std::string path = PathOf("deep.vrt");
  // XmlMaxDepth - 2 nodes, plus the VarnTree element and the text element of the last node, reach
  // exactly the readable depth.
  MakeChain(document, XmlMaxDepth - 2);  // "VarnTree", the nodes, the text of the last
  document.SaveVarnTreeFile(path);
  TVarnTreeDocument loaded;
  loaded.LoadVarnTreeFile(path);
  EXPECT_EQ(DescribeTree(loaded), DescribeTree(document));

  const std::string saved = ReadBytes(path);
  // One node more would make a file too deep to read back.
  MakeChain(document, XmlMaxDepth - 1);
  EXPECT_THROW_MSG(document.SaveTreeDocument(path), EDocumentError,
                   "The tree is nested too deeply to be saved (more than 1000 levels)");
  // The refused save leaves the earlier file byte-identical and sets no save name.
  EXPECT_EQ(ReadBytes(path), saved);
  EXPECT_EQ(document.SaveFileName(), "");
}

}  // namespace
}  // namespace vt::test
