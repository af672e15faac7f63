/*
 * Checks the EMF bytes written for pictures drawn on a metafile canvas. Each test draws through
 * the Emf helper, which records a TMetafile with TMetafileCanvas and TFakeMeasurer, serialises it
 * with EmfBytes and parses the result with WalkEmf. Assertions then read record fields by byte
 * offset from the record's start, where the type and size take the first 8 bytes. The fake
 * measurer's advance of 8 pixels per character and its ascent of 13 for a 10-point font fix the
 * text positions expected below. Boxes given to the canvas are exclusive on the right and bottom,
 * while the records' bounds are inclusive.
 */
#include "graphics/EmfWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "EmfWalker.h"
#include "graphics/FileWriter.h"

namespace vt {
namespace {

using test::TEmfFile;
using test::TEmfRecord;
using test::WalkEmf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Records a picture with Draw and walks its .emf bytes; the file must pass
// the walker's checks.
template <typename DrawFn>
TEmfFile Emf(DrawFn Draw, int W = 300, int H = 200, std::string Name = "car",
             std::vector<std::uint8_t>* Keep = nullptr) {
  // Static, so every call in the test binary appends here and nothing is freed before the program
  // ends. Moving a vector during push_back keeps its heap buffer, so the bytes that earlier
  // records read from stay allocated.
  static std::vector<std::vector<std::uint8_t>> Store;  // keeps record data alive
  TMetafile M(W, H, std::move(Name));
  const TFakeMeasurer Measurer;
  {
    // The inner block ends the canvas's lifetime before EmfBytes reads M.
    TMetafileCanvas C(M, Measurer);
    Draw(C);
  }
  Store.push_back(EmfBytes(M, Measurer));
  // Keep receives a copy of the raw bytes, for tests that compare a header field with the file
  // length.
  if (Keep) *Keep = Store.back();
  TEmfFile F = WalkEmf(Store.back());
  // Every picture must come back with an empty problem list, so each test also checks the walker's
  // structural rules.
  EXPECT_THAT(F.Problems, ElementsAre());
  return F;
}

std::vector<std::int32_t> Points(const TEmfRecord& R) {
  // Offsets 8 and 12 hold the x and y of a single-point record such as MoveToEx or LineTo, right
  // after the type and size.
  return {R.I32(8), R.I32(12)};
}

TEST(EmfWriter, HeaderDescribesThePictureAtScreenResolution) {
  std::vector<std::uint8_t> Bytes;
  const TEmfFile F = Emf([](TCanvas& C) { C.Rectangle(0, 0, 10, 10); }, 300, 200, "car", &Bytes);
  const TEmfRecord& H = F.Header();
  EXPECT_EQ(H.Rect(8), (std::vector<std::int32_t>{0, 0, 299, 199}));  // bounds, pixels
  // 300 px = 7937.5 hundredths of a millimetre, which rounds to 7938.
  EXPECT_EQ(H.Rect(24), (std::vector<std::int32_t>{0, 0, 7937, 5291}));
  // Offsets 44 to 52 hold the version, the total length in bytes and the record count, so the
  // length must equal the bytes produced and the count the walked records.
  EXPECT_EQ(H.U32(44), 0x00010000u);
  EXPECT_EQ(H.U32(48), Bytes.size());
  EXPECT_EQ(H.U32(52), F.Records.size());
  EXPECT_EQ(H.U16(56), 4u);  // pen, brush, font + the reserved index 0
  // The description is 14 UTF-16 units: the 8 of VarnTree, a NUL, the 3 of the picture name and
  // two closing NULs. It starts at offset 108, right after the fixed header, and offset 68 reports
  // no palette.
  EXPECT_EQ(H.U32(60), 14u);
  EXPECT_EQ(H.U32(64), 108u);
  EXPECT_EQ(H.U32(68), 0u);
  // The reference device is 1920 x 1440 pixels and 508 x 381 millimetres, which is 96 pixels per
  // inch; offsets 100 and 104 give the same size in micrometres. The frame above uses this scale:
  // 300 x 2540 / 96 = 7937.5, and the frame's right edge is the rounded 7938 less one.
  EXPECT_EQ(H.Rect(72), (std::vector<std::int32_t>{1920, 1440, 508, 381}));
  EXPECT_EQ(H.I32(100), 508000);
  EXPECT_EQ(H.I32(104), 381000);
  EXPECT_EQ(H.Utf16(108, 14), std::u16string(u"VarnTree\0car\0\0", 14));
  EXPECT_EQ(H.Size, 108u + 28u);  // description padded to 4 bytes

  // The end-of-file record is 20 bytes: no palette entries, a palette offset of 16, and a copy of
  // its own size at offset 16.
  const TEmfRecord& Eof = F.Records.back();
  EXPECT_EQ(Eof.Size, 20u);
  EXPECT_EQ(Eof.U32(8), 0u);
  EXPECT_EQ(Eof.U32(12), 16u);
  EXPECT_EQ(Eof.U32(16), 20u);
}

TEST(EmfWriter, EmptyPictureNameAndEmptySize) {
  // A picture of no pixels still has a frame readers accept.
  const TEmfFile F = Emf([](TCanvas&) {}, 0, 0, "");
  const TEmfRecord& H = F.Header();
  EXPECT_EQ(H.Rect(8), (std::vector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(H.Rect(24), (std::vector<std::int32_t>{0, 0, 25, 25}));
  // With an empty name, the description is the 8 units of VarnTree and three NULs, 11 units in
  // all.
  EXPECT_EQ(H.U32(60), 11u);
  EXPECT_EQ(H.Utf16(108, 11), std::u16string(u"VarnTree\0\0\0", 11));
  EXPECT_EQ(H.U16(56), 1u);  // no objects
  // An empty picture still gets the three set-up records after the header; with no object made,
  // nothing is selected or deleted.
  EXPECT_THAT(F.Types(),
              ElementsAre(emr::Header, emr::SetMapMode, emr::SetBkMode, emr::SetTextAlign, emr::Eof));
}

TEST(EmfWriter, RecordSequenceOfASmallPicture) {
  const TEmfFile F = Emf([](TCanvas& C) {
    C.SetBrush(TBrush(clYellow));
    C.MoveTo(10, 20);
    C.LineTo(30, 40);
    C.Rectangle(5, 6, 105, 46);
    C.SetFont(TFont("Arial", 10, clRed, {fsBold}));
    C.SetBrush(TBrush(clYellow, bsClear));
    C.TextRect(TRect(5, 6, 105, 46), 7, 8, "Car");
  });
  using namespace emr;
  EXPECT_THAT(F.Types(),
              ElementsAre(Header, SetMapMode, SetBkMode, SetTextAlign,  //
                          CreatePen, SelectObject, CreateBrushIndirect, SelectObject, ExtCreateFontIndirectW,
                          SelectObject,      //
                          MoveToEx, LineTo,  //
                          BeginPath, MoveToEx, LineTo, LineTo, LineTo, LineTo, CloseFigure, EndPath,
                          StrokeAndFillPath,                                   //
                          SelectObject, ExtCreateFontIndirectW, SelectObject,  // clear brush, font
                          SetTextColor, SaveDC, IntersectClipRect, ExtTextOutW, RestoreDC, SelectObject,
                          SelectObject,  // stock pen and font before deleting
                          DeleteObject, DeleteObject, DeleteObject, DeleteObject, Eof));
  // Indices count from the header at 0. The set-up records take 1 to 3, the initial pen, brush and
  // font with their selections take 4 to 9, the line takes 10 and 11, and the rectangle path takes
  // 12 to 20.
  EXPECT_EQ(F.Records[3].U32(8), 24u);  // TA_BASELINE
  EXPECT_EQ(F.Records[4].U32(8), 1u);   // first object gets handle 1
  EXPECT_EQ(Points(F.Records[10]), (std::vector<std::int32_t>{10, 20}));
  EXPECT_EQ(Points(F.Records[11]), (std::vector<std::int32_t>{30, 40}));
  EXPECT_EQ(Points(F.Records[13]), (std::vector<std::int32_t>{5, 6}));
  // Record 15 is the path's second LineTo, the corner (104, 45), one less than the rectangle's
  // exclusive corner (105, 46).
  EXPECT_EQ(Points(F.Records[15]), (std::vector<std::int32_t>{104, 45}));
  EXPECT_EQ(F.Records[20].Rect(8), (std::vector<std::int32_t>{5, 6, 104, 45}));
  // The clear brush set before the text selects the stock null brush instead of creating an
  // object.
  EXPECT_EQ(F.Records[21].U32(8), StockNullBrush);
  EXPECT_EQ(F.Records[24].U32(8), 0x0000FFu);  // text colour red
  // The clip rectangle keeps the exclusive corner as given to TextRect.
  EXPECT_EQ(F.Records[26].Rect(8), (std::vector<std::int32_t>{5, 6, 105, 46}));
  EXPECT_EQ(F.Records[28].I32(8), -1);  // restore the saved state
  // Stock objects are selected back before the four DeleteObject records, which cover the pen, the
  // brush and the two fonts.
  EXPECT_EQ(F.Records[29].U32(8), StockBlackPen);
  EXPECT_EQ(F.Records[30].U32(8), StockDeviceDefaultFont);
}

// The points of the path from its MoveToEx up to its CloseFigure; a Bézier
// gives its three points.
std::vector<std::vector<std::int32_t>> PathPoints(const TEmfFile& F, int From = 0) {
  std::vector<std::vector<std::int32_t>> Out;
  for (int I = F.First(emr::BeginPath, From) + 1; I > 0 && F.Records[I].Type != emr::CloseFigure; ++I) {
    const TEmfRecord& R = F.Records[I];
    if (R.Type == emr::PolyBezierTo16) {
      // A 16-bit Bézier record stores its point count at offset 24, then int16 x,y pairs from
      // offset 28, 4 bytes apart.
      for (std::uint32_t K = 0; K < R.U32(24); ++K) Out.push_back({R.I16(28 + 4 * K), R.I16(30 + 4 * K)});
    } else {
      Out.push_back(Points(R));
    }
  }
  return Out;
}

// Readers draw the rectangle and ellipse records one pixel larger than the
// classic surface; explicit paths through the last pixel inside the box are
// drawn alike everywhere.
TEST(EmfWriter, RectanglesAndEllipsesArePathsThroughTheirOuterPixels) {
  using V = std::vector<std::vector<std::int32_t>>;
  struct Case {
    const char* Name;
    void (*Draw)(TCanvas&);
    V Points;
  };
  // In the ellipse case, 0.5523 x 20 = 11 gives the y controls 31 and 9, and 0.5523 x 50 = 28
  // gives the x controls 78 and 22. Swapped corners yield the same path, and a zero corner width
  // draws a plain rectangle.
  const Case Cases[] = {
      {"rectangle", [](TCanvas& C) { C.Rectangle(5, 6, 105, 46); },
       V{{5, 6}, {104, 6}, {104, 45}, {5, 45}, {5, 6}}},
      {"corners in any order", [](TCanvas& C) { C.Rectangle(105, 46, 5, 6); },
       V{{5, 6}, {104, 6}, {104, 45}, {5, 45}, {5, 6}}},
      {"round rectangle without a corner", [](TCanvas& C) { C.RoundRect(TRect(0, 0, 50, 50), 0, 10); },
       V{{0, 0}, {49, 0}, {49, 49}, {0, 49}, {0, 0}}},
      // Centre (50, 20), radii 50 and 20; the control points lie 0.5523 of a
      // radius from the ends.
      {"ellipse", [](TCanvas& C) { C.Ellipse(TRect(0, 0, 101, 41)); },
       V{{100, 20},
         {100, 31},
         {78, 40},
         {50, 40},
         {22, 40},
         {0, 31},
         {0, 20},
         {0, 9},
         {22, 0},
         {50, 0},
         {78, 0},
         {100, 9},
         {100, 20}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TEmfFile F = Emf(C.Draw);
    // Neither the Rectangle nor the Ellipse record type may appear; each case is a single stroked
    // and filled path.
    EXPECT_TRUE(F.OfType(emr::Rectangle).empty());
    EXPECT_TRUE(F.OfType(emr::Ellipse).empty());
    EXPECT_EQ(PathPoints(F), C.Points);
    ASSERT_EQ(F.OfType(emr::StrokeAndFillPath).size(), 1u);
  }
}

// Most readers fill a hatched brush solid: the hatching is drawn as lines of
// the brush's colour inside the shape, before its outline, which is then
// stroked with no fill.
TEST(EmfWriter, HatchedShapesAreLinesUnderAnOutlineWithoutFill) {
  const TEmfFile F = Emf([](TCanvas& C) {
    C.SetPen(TPen(clNavy, 1));
    C.SetBrush(TBrush(clTeal, bsCross));
    C.Rectangle(0, 0, 33, 17);
  });
  // The hatched brush creates no brush object; the two pens are the outline's and the hatch
  // lines'.
  EXPECT_TRUE(F.OfType(emr::CreateBrushIndirect).empty());
  const auto Pens = F.OfType(emr::CreatePen);
  ASSERT_EQ(Pens.size(), 2u);
  EXPECT_EQ(Pens[0].U32(24), 0x800000u);  // the outline's navy, selected with the state
  EXPECT_EQ(Pens[1].U32(24), 0x808000u);  // teal hatch lines
  // Two horizontal and four vertical lines, each a move and a line.
  const int Path = F.First(emr::BeginPath);
  std::vector<std::vector<std::int32_t>> Lines;
  // First(CreatePen, 5) skips the outline pen at record 4 and finds the hatch pen. The scan starts
  // at the SelectObject after it and stops before BeginPath.
  for (int I = F.First(emr::SelectObject, F.First(emr::CreatePen, 5)); I < Path; ++I)
    if (F.Records[I].Type == emr::MoveToEx || F.Records[I].Type == emr::LineTo)
      Lines.push_back(Points(F.Records[I]));
  // Inside the last pixel (32, 16), the lines fall every 8 pixels starting 4 in: y 4 and 12, and x
  // 4, 12, 20 and 28, each running from edge to edge.
  EXPECT_EQ(Lines, (std::vector<std::vector<std::int32_t>>{{0, 4},
                                                           {32, 4},
                                                           {0, 12},
                                                           {32, 12},
                                                           {4, 0},
                                                           {4, 16},
                                                           {12, 0},
                                                           {12, 16},
                                                           {20, 0},
                                                           {20, 16},
                                                           {28, 0},
                                                           {28, 16}}));
  // The outline pen again, and no brush, for the path.
  EXPECT_EQ(F.Records[Path - 1].Type, emr::SelectObject);
  // Offset 8 of a SelectObject is the handle, which must equal the handle the outline pen was
  // created with.
  EXPECT_EQ(F.Records[Path - 1].U32(8), Pens[0].U32(8));
  // BeginPath, MoveToEx, four LineTo, CloseFigure and EndPath take 8 records, so the path is
  // painted right after them.
  EXPECT_EQ(F.First(emr::StrokeAndFillPath), Path + 8);
  // Finds the last stock selection before the path that KindOfStock puts in group 1; stock handles
  // have the top bit set.
  int Brush = -1;
  for (int I = 0; I < Path; ++I)
    if (F.Records[I].Type == emr::SelectObject && test::KindOfStock(F.Records[I].U32(8)) == 1 &&
        (F.Records[I].U32(8) & 0x80000000u))
      Brush = I;
  ASSERT_GE(Brush, 0);
  EXPECT_EQ(F.Records[Brush].U32(8), StockNullBrush);

  // A hatched fill is its lines alone.
  const TEmfFile Fill = Emf([](TCanvas& C) {
    C.SetBrush(TBrush(clRed, bsHorizontal));
    C.FillRect(TRect(0, 0, 33, 17));
  });
  // A hatched FillRect has no outline, so no path is begun and only the two horizontal lines at y
  // 4 and 12 are written.
  EXPECT_EQ(Fill.First(emr::BeginPath), -1);
  EXPECT_EQ(Fill.OfType(emr::LineTo).size(), 2u);
}

TEST(EmfWriter, PensByStyleAndWidth) {
  struct Case {
    TPen Pen;
    std::uint32_t CreateType;  // 0: a stock object is selected
    std::uint32_t Style;
    std::uint32_t Width;
    std::uint32_t Color;
  };
  // Solid hairlines keep width 0 in a plain CreatePen. Styled or wider pens become an ExtCreatePen
  // whose style combines 0x10000 with the dash style; only the hairlines add the end and join bits
  // 0x2200. A clear pen selects the stock null pen.
  const Case Cases[] = {
      {TPen(clRed, 1, psSolid), emr::CreatePen, 0, 1, 0x0000FF},
      {TPen(clRed, 0, psSolid), emr::CreatePen, 0, 0, 0x0000FF},
      {TPen(clBlue, 1, psInsideFrame), emr::CreatePen, 6, 1, 0xFF0000},
      // Dashed hairlines are geometric pens one pixel wide with flat ends
      // and mitred joins, or two readers draw them solid.
      {TPen(clRed, 0, psDot), emr::ExtCreatePen, 0x12202, 1, 0x0000FF},
      {TPen(clWindowText, 1, psDashDotDot), emr::ExtCreatePen, 0x12204, 1, 0},
      {TPen(clBlue, 3, psDash), emr::ExtCreatePen, 0x10001, 3, 0xFF0000},
      {TPen(clGreen, 2, psSolid), emr::ExtCreatePen, 0x10000, 2, 0x008000},
      {TPen(clGreen, 5, psDashDot), emr::ExtCreatePen, 0x10003, 5, 0x008000},
      {TPen(clGreen, 4, psClear), 0, 0, 0, 0},
  };
  for (const Case& C : Cases) {
    // The trace label folds style and width into one number to tell which case failed.
    SCOPED_TRACE(int(C.Pen.Style()) * 100 + C.Pen.Width());
    const TEmfFile F = Emf([&](TCanvas& Cv) {
      Cv.SetPen(C.Pen);
      Cv.Rectangle(0, 0, 10, 10);
    });
    const auto Plain = F.OfType(emr::CreatePen);
    const auto Ext = F.OfType(emr::ExtCreatePen);
    if (C.CreateType == 0) {
      EXPECT_TRUE(Plain.empty() && Ext.empty());
      EXPECT_EQ(F.Records[F.First(emr::SelectObject)].U32(8), StockNullPen);
    } else if (C.CreateType == emr::CreatePen) {
      ASSERT_EQ(Plain.size(), 1u);
      // A plain pen record is 28 bytes: the handle at 8, the style at 12, the width at 16, a
      // second width word kept at 0 at 20, and the colour at 24.
      EXPECT_EQ(Plain[0].Size, 28u);
      EXPECT_EQ(Plain[0].U32(12), C.Style);
      EXPECT_EQ(Plain[0].U32(16), C.Width);
      EXPECT_EQ(Plain[0].U32(20), 0u);
      // Colours are stored with red in the low byte, so red is 0x0000FF and blue is 0xFF0000.
      EXPECT_EQ(Plain[0].U32(24), C.Color);
    } else {
      ASSERT_EQ(Ext.size(), 1u);
      // An extended pen record is 52 bytes, with the style at 28, width at 32, brush style at 36,
      // colour at 40 and style-entry count at 48.
      EXPECT_EQ(Ext[0].Size, 52u);
      EXPECT_EQ(Ext[0].U32(28), C.Style);
      EXPECT_EQ(Ext[0].U32(32), C.Width);
      EXPECT_EQ(Ext[0].U32(36), 0u);  // solid brush
      EXPECT_EQ(Ext[0].U32(40), C.Color);
      EXPECT_EQ(Ext[0].U32(48), 0u);  // no style entries
    }
  }
}

TEST(EmfWriter, BrushesByStyle) {
  struct Case {
    TBrushStyle Style;
    bool Solid;      // a solid brush object; otherwise the stock NULL_BRUSH
    int HatchLines;  // across a 33 x 17 ellipse
  };
  // Across 33 x 17, horizontal hatching gives 2 lines and vertical gives 4, so the cross gives
  // their sum, 6; each diagonal style gives 5 and the diagonal cross gives 10.
  const Case Cases[] = {
      {bsSolid, true, 0},      {bsClear, false, 0},     {bsHorizontal, false, 2}, {bsVertical, false, 4},
      {bsFDiagonal, false, 5}, {bsBDiagonal, false, 5}, {bsCross, false, 6},      {bsDiagCross, false, 10},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Style));
    const TEmfFile F = Emf([&](TCanvas& Cv) {
      Cv.SetBrush(TBrush(clTeal, C.Style));
      Cv.Ellipse(TRect(0, 0, 33, 17));
    });
    const auto Brushes = F.OfType(emr::CreateBrushIndirect);
    // The ellipse outline is made of Bézier records, so every LineTo counted here is a hatch line.
    EXPECT_EQ(int(F.OfType(emr::LineTo).size()), C.HatchLines);
    if (!C.Solid) {
      EXPECT_TRUE(Brushes.empty());
      // The record after the first SelectObject, which selects the pen, is the brush selection.
      EXPECT_EQ(F.Records[F.First(emr::SelectObject) + 1].U32(8), StockNullBrush);
      continue;
    }
    ASSERT_EQ(Brushes.size(), 1u);
    // A brush record is 24 bytes: the handle, style 0, the colour teal as 0x808000, and a hatch
    // word of 0.
    EXPECT_EQ(Brushes[0].Size, 24u);
    EXPECT_EQ(Brushes[0].U32(12), 0u);  // BS_SOLID
    EXPECT_EQ(Brushes[0].U32(16), 0x808000u);
    EXPECT_EQ(Brushes[0].U32(20), 0u);
  }
}

TEST(EmfWriter, FontRecordCarriesHeightWeightStylesCharsetAndFace) {
  struct Case {
    TFont Font;
    std::int32_t Height;
    std::int32_t Weight;
    std::uint8_t Italic, Underline, StrikeOut, Charset;
    std::u16string Face;
  };
  const std::string LongName(40, 'N');
  // Heights are negative pixel sizes at 96 per inch: 10 pt gives 13.3, so -13; 12 pt gives -16; 8
  // pt gives 10.7, so -11. A 40-letter face is cut to 31 units so the 32-unit field keeps a NUL.
  // Charset 1 is the default.
  const Case Cases[] = {
      {TFont("Arial", 10), -13, 400, 0, 0, 0, 1, u"Arial"},
      {TFont("Arial", 10, clBlack, {fsBold}, EASTEUROPE_CHARSET), -13, 700, 0, 0, 0, 238, u"Arial"},
      {TFont("Times New Roman", 12, clBlack, {fsItalic, fsUnderline, fsStrikeOut}), -16, 400, 1, 1, 1, 1,
       u"Times New Roman"},
      {TFont("Čopič", 8), -11, 400, 0, 0, 0, 1, u"Čopič"},
      {TFont(LongName, 10), -13, 400, 0, 0, 0, 1, std::u16string(31, u'N')},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Font.Name());
    const TEmfFile F = Emf([&](TCanvas& Cv) {
      Cv.SetFont(C.Font);
      Cv.TextOut(0, 0, "x");
    });
    const auto Fonts = F.OfType(emr::ExtCreateFontIndirectW);
    ASSERT_EQ(Fonts.size(), 1u);
    const TEmfRecord& R = Fonts[0];
    // The record is 104 bytes: the handle at 8, then the font description from 12, with the weight
    // at 28, four style bytes at 32 to 35, and the 32-unit face name from 40.
    EXPECT_EQ(R.Size, 104u);
    EXPECT_EQ(R.I32(12), C.Height);
    EXPECT_EQ(R.I32(16), 0);
    EXPECT_EQ(R.I32(28), C.Weight);
    EXPECT_EQ(R.U8(32), C.Italic);
    EXPECT_EQ(R.U8(33), C.Underline);
    EXPECT_EQ(R.U8(34), C.StrikeOut);
    EXPECT_EQ(R.U8(35), C.Charset);
    std::u16string Face = C.Face;
    // The face field is 32 units with NULs after the name, so the expected name is padded to
    // match.
    Face.resize(32, u'\0');
    EXPECT_EQ(R.Utf16(40, 32), Face);
  }
}

TEST(EmfWriter, TextIsUtf16WithTheMeasurersAdvances) {
  const TEmfFile F = Emf([](TCanvas& C) {
    C.SetFont(TFont("Arial", 10, clBlue));
    // The UTF-8 text decodes to 7 characters: six below U+10000 and one emoji that needs a
    // surrogate pair.
    C.TextOut(7, 8, "Cena š\xF0\x9F\x98\x80");
  });
  const auto Texts = F.OfType(emr::ExtTextOutW);
  ASSERT_EQ(Texts.size(), 1u);
  const TEmfRecord& R = Texts[0];
  // 7 characters of 8 px make 56, so the inclusive right edge is 7 + 56 - 1 = 62.
  EXPECT_EQ(R.Rect(8), (std::vector<std::int32_t>{7, 8, 62, 23}));  // 7 characters of 8 px
  EXPECT_EQ(R.U32(24), 1u);                                         // compatible mode
  EXPECT_EQ(R.F32(28), 1.0f);
  EXPECT_EQ(R.F32(32), 1.0f);
  EXPECT_EQ(R.I32(36), 7);
  EXPECT_EQ(R.I32(40), 8 + 13);  // on the baseline, the ascent below the top
  const std::uint32_t N = R.U32(44);
  EXPECT_EQ(N, 8u);  // the emoji takes two code units
  // The string starts at offset 76 and its 8 units end 16 bytes later at 92, where the advances
  // begin, one int32 per code unit.
  EXPECT_EQ(R.U32(48), 76u);
  EXPECT_EQ(R.U32(52), 0u);  // no options, ETO_NO_RECT never
  EXPECT_EQ(R.Rect(56), (std::vector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(R.U32(72), 92u);
  EXPECT_EQ(R.Utf16(76, N), u"Cena š\xD83D\xDE00");
  std::vector<std::int32_t> Dx;
  for (std::uint32_t I = 0; I < N; ++I) Dx.push_back(R.I32(92 + 4 * I));
  // The emoji's 8 px advance sits on its first code unit and the second unit gets 0, so the
  // position moves once per character.
  EXPECT_THAT(Dx, ElementsAre(8, 8, 8, 8, 8, 8, 8, 0));
  EXPECT_EQ(R.Size, 92u + 32u);
  EXPECT_EQ(F.Records[F.First(emr::SetTextColor)].U32(8), 0xFF0000u);
}

// A dashed outline is filled and stroked as two paths: one reader strokes a
// combined stroke and fill solid.
TEST(EmfWriter, DashedOutlinesAreFilledAndStrokedApart) {
  // Returns the path-painting record types in order and checks that each one had its own
  // BeginPath.
  const auto DrawTypes = [](TPenStyle Pen, TBrushStyle Brush) {
    const TEmfFile F = Emf([&](TCanvas& C) {
      C.SetPen(TPen(clRed, 1, Pen));
      C.SetBrush(TBrush(clYellow, Brush));
      C.Ellipse(TRect(0, 0, 40, 20));
    });
    std::vector<std::uint32_t> Types;
    for (std::uint32_t T : F.Types())
      if (T == emr::FillPath || T == emr::StrokePath || T == emr::StrokeAndFillPath) Types.push_back(T);
    EXPECT_EQ(F.OfType(emr::BeginPath).size(), Types.size());
    return Types;
  };
  using namespace emr;
  EXPECT_THAT(DrawTypes(psSolid, bsSolid), ElementsAre(StrokeAndFillPath));
  // A dashed pen over a solid fill paints the ellipse twice, fill first, so the stroke lies on
  // top. With a clear or hatched brush only the stroke remains, since hatching is drawn as lines.
  EXPECT_THAT(DrawTypes(psDash, bsSolid), ElementsAre(FillPath, StrokePath));
  EXPECT_THAT(DrawTypes(psDot, bsClear), ElementsAre(StrokePath));
  EXPECT_THAT(DrawTypes(psDashDot, bsCross), ElementsAre(StrokePath));
}

// Readers expand a tab their own way, or ignore the advances: every run
// between control characters starts where it was measured.
TEST(EmfWriter, ControlCharactersSplitTextIntoRunsAtTheirMeasuredPlaces) {
  const TEmfFile F = Emf([](TCanvas& C) {
    // The literal is split because \x02de would be read as a single hex escape.
    C.TextOut(7, 8,
              "ab\tc\x01\x02"
              "de");
  });
  const auto Texts = F.OfType(emr::ExtTextOutW);
  ASSERT_EQ(Texts.size(), 3u);
  // In the fake measurer each control character advances 8 like a letter. c follows a, b and the
  // tab (3 x 8 = 24), and d follows c and two controls, another 24.
  const std::pair<std::int32_t, std::u16string> Expected[] = {{7, u"ab"}, {7 + 24, u"c"}, {7 + 48, u"de"}};
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Texts[I].I32(36), Expected[I].first);
    EXPECT_EQ(Texts[I].Utf16(76, Texts[I].U32(44)), Expected[I].second);
    EXPECT_EQ(Texts[I].Rect(8)[0], Expected[I].first);
  }
  // Nothing but control characters draws nothing.
  EXPECT_TRUE(Emf([](TCanvas& C) { C.TextOut(0, 0, "\t"); }).OfType(emr::ExtTextOutW).empty());
}

TEST(EmfWriter, ClippedTextIsBracketedAndMarked) {
  // Price is 40 px wide from x 5, so its box 5 to 44 is cut to the clip's 10 to 29; its top is the
  // given 12 and its bottom is 27.
  const TEmfFile F = Emf([](TCanvas& C) { C.TextRect(TRect(10, 10, 30, 30), 5, 12, "Price"); });
  const int Text = F.First(emr::ExtTextOutW);
  ASSERT_GE(Text, 2);
  // SaveDC and IntersectClipRect come right before the text and RestoreDC right after, so the clip
  // covers only this text.
  EXPECT_EQ(F.Records[Text - 2].Type, emr::SaveDC);
  EXPECT_EQ(F.Records[Text - 1].Type, emr::IntersectClipRect);
  EXPECT_EQ(F.Records[Text + 1].Type, emr::RestoreDC);
  const TEmfRecord& R = F.Records[Text];
  EXPECT_EQ(R.U32(52), 4u);  // ETO_CLIPPED
  EXPECT_EQ(R.Rect(56), (std::vector<std::int32_t>{10, 10, 30, 30}));
  EXPECT_EQ(R.Rect(8), (std::vector<std::int32_t>{10, 12, 29, 27}));
}

TEST(EmfWriter, TextColourIsSetOnlyWhenItChanges) {
  const TEmfFile F = Emf([](TCanvas& C) {
    C.TextOut(0, 0, "a");
    C.TextOut(0, 20, "b");
    C.SetFont(TFont("Arial", 12));  // another font, the same colour
    C.TextOut(0, 40, "c");
    C.SetFont(TFont("Arial", 12, clRed));
    C.TextOut(0, 60, "d");
  });
  // The default black is set before the first text; the second text and the new font in the same
  // colour add no record.
  const auto Colors = F.OfType(emr::SetTextColor);
  ASSERT_EQ(Colors.size(), 2u);
  EXPECT_EQ(Colors[0].U32(8), 0u);
  EXPECT_EQ(Colors[1].U32(8), 0x0000FFu);
}

TEST(EmfWriter, OperationsThatShowNothingAreLeftOut) {
  const TEmfFile F = Emf([](TCanvas& C) {
    C.TextOut(1, 1, "");
    C.TextRect(TRect(0, 0, 10, 10), 1, 1, "");
    C.TextRect(TRect(10, 10, 10, 30), 1, 1, "hidden");  // empty clip
    C.SetBrush(TBrush(clRed, bsClear));
    C.FillRect(TRect(0, 0, 10, 10));
    C.SetBrush(TBrush(clRed));
    C.FillRect(TRect(5, 5, 5, 10));
  });
  // Each drawing shows nothing, so the records are exactly those of an empty picture.
  EXPECT_THAT(F.Types(),
              ElementsAre(emr::Header, emr::SetMapMode, emr::SetBkMode, emr::SetTextAlign, emr::Eof));
}

TEST(EmfWriter, RoundedRectangleIsAPathOfQuarterEllipses) {
  // A corner of 50 x 20 gives radii 25 and 10, and the last pixel is (100, 40). The top edge runs
  // from x 25 to 75, and the first curve's controls are 75 + 0.5523 x 25 = 89 and 10 - 0.5523 x 10
  // = 4.
  const TEmfFile F = Emf([](TCanvas& C) { C.RoundRect(TRect(0, 0, 101, 41), 50, 20); });
  const int Begin = F.First(emr::BeginPath);
  ASSERT_GE(Begin, 0);
  using namespace emr;
  std::vector<std::uint32_t> PathTypes;
  // Takes 14 records from BeginPath; four straight edges alternate with four corner curves.
  for (std::size_t I = Begin; I < F.Records.size() && PathTypes.size() < 14; ++I)
    PathTypes.push_back(F.Records[I].Type);
  EXPECT_THAT(PathTypes, ElementsAre(BeginPath, MoveToEx, LineTo, PolyBezierTo16, LineTo, PolyBezierTo16,
                                     LineTo, PolyBezierTo16, LineTo, PolyBezierTo16, CloseFigure, EndPath,
                                     StrokeAndFillPath, SelectObject));
  // The outline runs through the last pixel inside the rectangle (100, 40);
  // the corner ellipse is 50 x 20.
  EXPECT_EQ(Points(F.Records[Begin + 1]), (std::vector<std::int32_t>{25, 0}));
  EXPECT_EQ(Points(F.Records[Begin + 2]), (std::vector<std::int32_t>{75, 0}));
  const TEmfRecord& Bz = F.Records[Begin + 3];
  EXPECT_EQ(Bz.U32(24), 3u);
  std::vector<int> P;
  for (int I = 0; I < 6; ++I) P.push_back(Bz.I16(28 + 2 * I));
  EXPECT_THAT(P, ElementsAre(89, 0, 100, 4, 100, 10));
  EXPECT_EQ(Bz.Rect(8), (std::vector<std::int32_t>{89, 0, 100, 10}));
  EXPECT_EQ(Points(F.Records[Begin + 4]), (std::vector<std::int32_t>{100, 30}));
  EXPECT_EQ(Points(F.Records[Begin + 6]), (std::vector<std::int32_t>{25, 40}));
  EXPECT_EQ(Points(F.Records[Begin + 8]), (std::vector<std::int32_t>{0, 10}));
  // Offsets 36 and 38 hold the last curve's third point, which closes the path at its start (25,
  // 0).
  const TEmfRecord& Last = F.Records[Begin + 9];
  EXPECT_EQ(Last.I16(36), 25);
  EXPECT_EQ(Last.I16(38), 0);
  EXPECT_EQ(F.Records[Begin + 12].Rect(8), (std::vector<std::int32_t>{0, 0, 100, 40}));
}

TEST(EmfWriter, RoundedRectangleEdgeCases) {
  // Beyond the 16-bit range the curves take 32-bit points.
  TEmfFile F = Emf([](TCanvas& C) { C.RoundRect(TRect(40000, 0, 40101, 41), 50, 20); }, 50000, 100);
  // A coordinate beyond the int16 range switches the curves to PolyBezierTo, each 28 bytes plus
  // three points of 8 bytes.
  EXPECT_EQ(F.OfType(emr::PolyBezierTo16).size(), 0u);
  const auto Curves = F.OfType(emr::PolyBezierTo);
  ASSERT_EQ(Curves.size(), 4u);
  EXPECT_EQ(Curves[0].Size, 28u + 24u);
  // 40000 + 89, the same corner as in the 16-bit case.
  EXPECT_EQ(Curves[0].I32(28), 40089);

  // A path moves the device position; the next line starts where the
  // canvas's pen is.
  F = Emf([](TCanvas& C) {
    C.MoveTo(1, 2);
    C.RoundRect(TRect(10, 10, 50, 50), 8, 8);
    C.LineTo(5, 6);
  });
  // Finds the first LineTo after the painted path and expects a MoveToEx back to the canvas
  // position (1, 2) just before it.
  const int Line = F.First(emr::LineTo, F.First(emr::StrokeAndFillPath));
  ASSERT_GT(Line, 0);
  EXPECT_EQ(F.Records[Line - 1].Type, emr::MoveToEx);
  EXPECT_EQ(Points(F.Records[Line - 1]), (std::vector<std::int32_t>{1, 2}));
}

TEST(EmfWriter, FillRectIsAFilledPathOverExactlyItsPixels) {
  const TEmfFile F = Emf([](TCanvas& C) {
    C.SetBrush(TBrush(clLime));
    // The rectangle is larger than the 300 x 200 picture and is written whole.
    C.FillRect(TRect(0, 0, 302, 202));
  });
  const int Begin = F.First(emr::BeginPath);
  ASSERT_GE(Begin, 0);
  using namespace emr;
  // A fill alone covers the pixels inside the path but not its right and bottom edges, so the
  // corners are the exclusive (302, 202). The bounds then give the inclusive 301 and 201.
  EXPECT_EQ(Points(F.Records[Begin + 1]), (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(Points(F.Records[Begin + 2]), (std::vector<std::int32_t>{302, 0}));
  EXPECT_EQ(Points(F.Records[Begin + 3]), (std::vector<std::int32_t>{302, 202}));
  EXPECT_EQ(Points(F.Records[Begin + 4]), (std::vector<std::int32_t>{0, 202}));
  EXPECT_EQ(F.Records[Begin + 5].Type, CloseFigure);
  EXPECT_EQ(F.Records[Begin + 6].Type, EndPath);
  EXPECT_EQ(F.Records[Begin + 7].Type, FillPath);
  EXPECT_EQ(F.Records[Begin + 7].Rect(8), (std::vector<std::int32_t>{0, 0, 301, 201}));
}

TEST(EmfWriter, ObjectsAreCreatedOncePerDistinctValue) {
  const TEmfFile F = Emf([](TCanvas& C) {
    for (int I = 0; I < 10; ++I) {
      C.SetPen(TPen(I % 2 ? clRed : clBlue));
      C.Rectangle(I, I, I + 5, I + 5);
    }
    C.SetPen(TPen(clWindowText));  // the same black as ...
    C.Rectangle(0, 0, 1, 1);
    C.SetPen(TPen(clBlack));  // ... this one
    C.Rectangle(0, 0, 1, 1);
  });
  // Blue and red give two pens, both blacks share one, and the default brush is one object.
  EXPECT_EQ(F.OfType(emr::CreatePen).size(), 3u);
  EXPECT_EQ(F.OfType(emr::CreateBrushIndirect).size(), 1u);
  // Selected at each change only: 10 alternations, black, the final stock pen.
  std::set<std::uint32_t> Pens = {StockBlackPen};
  // Counts selections of any created pen or of the stock black pen: ten for the alternating
  // rectangles, one for black (the second black is the same object), and the final stock pen.
  for (const TEmfRecord& R : F.OfType(emr::CreatePen)) Pens.insert(R.U32(8));
  int PenSelections = 0;
  for (const TEmfRecord& R : F.OfType(emr::SelectObject)) PenSelections += int(Pens.count(R.U32(8)));
  EXPECT_EQ(PenSelections, 12);
}

TEST(EmfWriter, ManyDistinctObjectsReuseHandles) {
  std::vector<std::uint8_t> Bytes;
  const TEmfFile F = Emf(
      [](TCanvas& C) {
        // 600 distinct colours exceed the live-object limit, so older pens are deleted and their
        // handles are used again.
        for (int I = 0; I < 600; ++I) {
          C.SetPen(TPen(TColor(I)));
          C.LineTo(I, I);
        }
        C.SetPen(TPen(TColor(0)));  // long evicted: made again
        C.LineTo(0, 0);
        C.SetPen(TPen(TColor(599)));  // still alive
        C.LineTo(1, 1);
      },
      300, 200, "car", &Bytes);
  // 600 creations plus colour 0 made again; colour 599 is still alive and is selected without a
  // new record.
  EXPECT_EQ(F.OfType(emr::CreatePen).size(), 601u);
  // The header's handle count includes index 0, so it may be at most the limit plus one.
  EXPECT_LE(F.Header().U16(56), EmfMaxLiveObjects + 1);
}

TEST(SaveEmf, WritesTheFileAndReportsFailures) {
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "vt_graphics_emf";
  std::filesystem::create_directories(Dir);
  const std::string Path = (Dir / "tree.emf").string();
  TMetafile M(20, 10);
  const TFakeMeasurer Measurer;
  {
    TMetafileCanvas C(M, Measurer);
    C.Rectangle(0, 0, 20, 10);
  }
  // The file must hold exactly the bytes that EmfBytes makes.
  SaveEmf(M, Measurer, Path);
  std::ifstream In(Path, std::ios::binary);
  const std::vector<std::uint8_t> Bytes((std::istreambuf_iterator<char>(In)), {});
  In.close();  // Windows removes no open file
  EXPECT_EQ(Bytes, EmfBytes(M, Measurer));
  EXPECT_THAT(WalkEmf(Bytes).Problems, ElementsAre());

  const std::string Missing = (Dir / "no-such-dir" / "tree.emf").string();
  // A missing folder must make SaveEmf throw EFileWriteError with the path and the system's
  // reason; reaching ADD_FAILURE means nothing was thrown.
  try {
    SaveEmf(M, Measurer, Missing);
    ADD_FAILURE() << "no error";
  } catch (const EFileWriteError& E) {
    EXPECT_EQ(E.Message(), "Cannot create file \"" + Missing + "\". No such file or directory");
  }
  // Removes the folder so that later runs start without it.
  std::filesystem::remove_all(Dir);
}

}  // namespace
}  // namespace vt
