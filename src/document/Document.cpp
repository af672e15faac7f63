/*
 * Implements the document over its three owned parts: the format classes, the drawer that holds
 * the tree, and the last metafile. Each reading path fills local objects first, either a
 * TTreeDocumentContent or a built tree. Only then does it change members, through ApplyContent or
 * ReplaceTree, and after that the file names and the modified flag. Saving and CaptureState share
 * BuildTreeDocument and the depth check. RestoreState reads a captured state through the same
 * reader as a file, so an undo step brings back exactly what a save would have kept.
 */
#include "document/Document.h"

#include <utility>

#include "document/ModelTree.h"
#include "document/TreeFile.h"
#include "foundation/SystemFiles.h"
#include "foundation/Utils.h"
#include "picture/TreeRender.h"

namespace vt {

std::string ExpandFileName(const std::string& FN) {
  return FullFileName(FN);
}

TVarnTreeDocument::TVarnTreeDocument(const TTextMeasurer* AMeasurer)
    : FFormatClasses(std::make_unique<TFormatClasses>()), FRandom(ClockRandom()) {
  FTreeDrawer = std::make_unique<TVarnTreeDrawer>(TPictureContext{FFormatClasses.get(), AMeasurer});
  SetTreeDrawerDefaults();
}

TVarnTreeDocument::~TVarnTreeDocument() {
  FTreeDrawer.reset();
  FMetaFile.reset();
  FFormatClasses.reset();
}

void TVarnTreeDocument::SetDefaultFormats() {
  // Built beside the current classes, so that the tree can move over before
  // the old classes are freed.
  auto all = std::unique_ptr<TNodeFormat>(FFormatClasses->CreateFormat(AllClass, nullptr));
  for (const char* name : {"basic", "aggregate", "link"}) FFormatClasses->CreateFormat(name, all.get());
  // The tree moves to the new classes before SetFormats takes ownership, which may release the old
  // ones.
  RebindTree(VarnRoot(), all.get());
  FFormatClasses->SetFormats(std::move(all));
}

void TVarnTreeDocument::SetTreeDrawerDefaults() {
  TVarnTreeDrawer& d = *FTreeDrawer;
  d.SetLevelSeparation(60);
  d.SetMinLevelSeparation(20);
  d.SetNodeSeparation(20);
  d.SetAlignLevels(true);
  d.SetAlignParents(apSubtree);
  d.SetDrawMethod(dmWalker);
  d.SetXStretch(1.0);
  d.SetYStretch(1.0);
  d.SetXOffset(0);
  d.SetYOffset(0);
}

void TVarnTreeDocument::DrawTree() {
  // With no tree this returns before FMetaFile is touched, so the previous picture stays.
  if (!FTreeDrawer->Root()) return;
  if (!Measurer()) {
    FMetaFile.reset();
    throw EDocumentError(std::string(SDocumentNoMeasurer));
  }
  // The vt:: prefix reaches the free function, because the member DrawTree would otherwise hide
  // it.
  vt::DrawTree(*FTreeDrawer, *Measurer(), FLoadFileName, FBackgroundColor, FMetaFile);
}

void TVarnTreeDocument::ReplaceTree(std::unique_ptr<TVarnNode> ARoot) {
  // release hands ownership to the drawer; a null ARoot leaves the drawer without a tree.
  FTreeDrawer->SetRoot(ARoot.release());
}

// ---------------------------------------------------------------------------
// Models

void TVarnTreeDocument::LoadVarnFile(const std::string& FN) {
  TVarnModel model;
  model.LoadFromFile(FN);
  std::unique_ptr<TVarnNode> tree = BuildModelTree(model, *FFormatClasses);
  // The path is expanded before ReplaceTree, so every step that can throw runs while the document
  // is still untouched.
  std::string path = ExpandFileName(FN);
  ReplaceTree(std::move(tree));
  FLoadFileName = std::move(path);
  FSaveFileName.clear();
  FFileModified = false;
}

void TVarnTreeDocument::CreateVarnTree(const TVarnModel& AModel) {
  ReplaceTree(BuildModelTree(AModel, *FFormatClasses));
}

// ---------------------------------------------------------------------------
// Tree documents

std::unique_ptr<TXmlItem> TVarnTreeDocument::BuildTreeDocument(bool SaveFormat, bool SaveTree) const {
  return vt::BuildTreeDocument(*FTreeDrawer, Formats(), FBackgroundColor, SaveFormat, SaveTree);
}

void TVarnTreeDocument::SaveVarnTreeFile(const std::string& FN, bool SaveFormat, bool SaveTree) const {
  const std::unique_ptr<TXmlItem> document = BuildTreeDocument(SaveFormat, SaveTree);
  // The check comes before SaveToFile, so a tree too deep to read back writes no file at all.
  CheckReadableDepth(*document);
  document->SaveToFile(FN);
}

void TVarnTreeDocument::SaveTreeDocument(const std::string& FN) {
  SaveVarnTreeFile(FN, true, true);
  // These are reached only when the write returned, so a failed save leaves the names and the flag
  // as they were.
  FLoadFileName = ExpandFileName(FN);
  FSaveFileName = FLoadFileName;
  FFileModified = false;
}

void TVarnTreeDocument::LoadVarnTreeFile(const std::string& FN, bool LoadFormat, bool LoadTree) {
  TTreeDocumentContent content;
  {
    // The inner scope frees the parsed XML as soon as it has been converted, before the content is
    // applied.
    TXmlItem document;
    document.LoadFromFile(FN);
    content = ReadTreeDocument(document, FN, LoadFormat, LoadTree, Formats(), DefaultNodeFont());
  }
  std::string path = ExpandFileName(FN);

  // Everything is read; from here on nothing fails.
  ApplyContent(std::move(content), false);
  // Reading formats only (true, false) into a document opened from a model keeps that model's
  // path. Into a document whose load name is empty, it takes the formats file's path.
  if (FLoadFileName.empty() || LoadTree) FLoadFileName = path;
  if (LoadFormat && LoadTree)
    FSaveFileName = std::move(path);
  else
    FSaveFileName.clear();
  FFileModified = false;
}

void TVarnTreeDocument::ApplyContent(TTreeDocumentContent&& AContent, bool DropMissingTree) {
  if (AContent.HasParameters) AContent.Parameters.ApplyTo(*FTreeDrawer, FBackgroundColor);
  // The tree is replaced before SetFormats, so the old nodes are destroyed while the classes they
  // refer to still exist.
  if (AContent.Root) {
    // The old tree goes while the classes its nodes use are still there.
    ReplaceTree(std::move(AContent.Root));
  } else if (DropMissingTree) {
    ReplaceTree(nullptr);
  } else if (AContent.Formats) {
    RebindTree(VarnRoot(), AContent.Formats.get());
  }
  if (AContent.Formats) FFormatClasses->SetFormats(std::move(AContent.Formats));
}

void TVarnTreeDocument::LoadFileOfKind(const std::string& FN) {
  // Only the name decides. Any name not ending in .vrn, including one with no extension, is read
  // as a whole tree document.
  if (IsModelFileName(FN))
    LoadVarnFile(FN);
  else
    LoadVarnTreeFile(FN, true, true);
}

namespace {

// The extension with its dot; empty when the name has none.
std::string_view Extension(std::string_view FN) {
  const std::size_t slash = FN.find_last_of("/\\");
  const std::size_t dot = FN.rfind('.');
  // "dir.v/file" has its dot at 3 and its slash at 5, so it has no extension. "a/b.VRN" yields
  // ".VRN", which matches ".vrn" whatever the letter case.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return FN.substr(dot);
}

}  // namespace

bool IsModelFileName(const std::string& FN) {
  return AnsiSameText(Extension(FN), ".vrn");
}

bool IsTreeDocumentName(const std::string& FN) {
  return AnsiSameText(Extension(FN), ".vrt");
}

// ---------------------------------------------------------------------------
// States

TDocumentState TVarnTreeDocument::CaptureState() const {
  const std::unique_ptr<TXmlItem> document = BuildTreeDocument(true, true);
  // The same check as saving, so a state that RestoreState could not read back is refused here.
  CheckReadableDepth(*document);
  TStringList lines;
  document->SaveToStringList(lines);
  TDocumentState state;
  state.TreeDocument.reserve(static_cast<std::size_t>(lines.Count()));
  // The lines are copied into a vector so that two states compare with the defaulted ==.
  for (int i = 0; i < lines.Count(); ++i) state.TreeDocument.push_back(lines.Strings(i));
  state.AlignTerminals = FTreeDrawer->AlignTerminals();
  return state;
}

void TVarnTreeDocument::RestoreState(const TDocumentState& AState) {
  TTreeDocumentContent content;
  {
    TStringList lines;
    for (const std::string& line : AState.TreeDocument) lines.Add(line);
    TXmlItem document;
    document.LoadFromStringList(lines);
    content = ReadTreeDocument(document, FLoadFileName, true, true, Formats(), DefaultNodeFont());
  }
  // true: a state whose document holds no tree must end with no tree, rather than keeping the
  // current one.
  ApplyContent(std::move(content), true);
  // This is set after ApplyContent, because the tree document itself carries no value for it.
  FTreeDrawer->SetAlignTerminals(AState.AlignTerminals);
}

// ---------------------------------------------------------------------------
// Generated trees

void TVarnTreeDocument::CreateSampleTree() {
  ReplaceTree(BuildSampleTree());
  // A generated tree comes from no file, so there is something to save.
  FFileModified = true;
}

void TVarnTreeDocument::CreateRandomTree() {
  ReplaceTree(BuildRandomTree(FRandom));
  FFileModified = true;
}

void TVarnTreeDocument::CreateBalancedTree() {
  ReplaceTree(BuildBalancedTree(FRandom));
  FFileModified = true;
}

}  // namespace vt
