// The node format editor of the main window: the "&Node" page's lists,
// controls and handlers, and the dialogs it opens.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>
#include <vector>

#include "app/FAbout.h"
#include "app/FLine.h"
#include "app/FShape.h"
#include "app/NodePanel.h"
#include "app/ShapeControl.h"
#include "app/TreeMain.h"
#include "foundation/Utils.h"
#include "graphics/qt/QtMeasurer.h"
#include "picture/VarnNode.h"

namespace vt {

namespace {

// Index 1 gives Uperc; every other index gives Upix, including -1 from an empty box.
TUnit UnitOf(const QComboBox* Box) {
  return Box->currentIndex() == 1 ? Uperc : Upix;
}

// The anchor's unit is used directly as the box's index, so the boxes' item order must follow the
// unit values in the way UnitOf reads them back.
void ShowAnchor(const TAnchor& A, QSpinBox* X, QComboBox* UnitX, QSpinBox* Y, QComboBox* UnitY) {
  X->setValue(A.X);
  UnitX->setCurrentIndex(A.UnitX);
  Y->setValue(A.Y);
  UnitY->setCurrentIndex(A.UnitY);
}

// Aggregate order is X, Y, UnitX, UnitY. The units are read through UnitOf, so any index other
// than 1 comes back as Upix.
TAnchor AnchorOf(const QSpinBox* X, const QComboBox* UnitX, const QSpinBox* Y, const QComboBox* UnitY) {
  return TAnchor{X->value(), Y->value(), UnitOf(UnitX), UnitOf(UnitY)};
}

// Equal within a relative tolerance of 1e-12, at least 1e-12.
bool SameSpacing(double A, double B) {
  // Example: 1000 and 1000.0000000001 differ by 1e-10, which is under 1000 × 1e-12 = 1e-9, so they
  // count as equal. Near zero the 1e-12 floor applies, so 0 and 1e-13 also match.
  return std::fabs(A - B) <= std::max(1e-12, std::min(std::fabs(A), std::fabs(B)) * 1e-12);
}

// Pointers go into the lists' item data as void*. EditedNode and EditedClass cast them back with
// static_cast, so each item must hold the exact type its reader expects: TVarnNode* for node items
// and TNodeFormat* for class items.
template <typename TItem>
void* ItemData(TItem* Item) {
  return static_cast<void*>(Item);
}

// The class formats below Formats in pre-order with their depth; a format
// without class name (an individual format) is skipped with what lies below
// it.
void AddClassItems(QComboBox* Box, TNodeFormat* Formats) {
  if (!Formats) return;
  // The walk uses an explicit stack rather than recursion. Children are pushed last-to-first, so
  // the first child is popped next and the items come out in pre-order, each one level deeper than
  // its parent.
  std::vector<std::pair<TNodeFormat*, int>> stack{{Formats, 0}};
  while (!stack.empty()) {
    auto [format, depth] = stack.back();
    stack.pop_back();
    // Because this continues before the children are pushed, an unnamed format hides its whole
    // subtree from the list, even named classes under it.
    if (format->FormatClass().empty()) continue;
    AddClassListItem(Box, QString::fromStdString(format->FormatClass()), ClassImageIndex(format, Formats),
                     depth, ItemData(format));
    for (int i = format->ChildCount() - 1; i >= 0; --i) stack.emplace_back(format->GetChild(i), depth + 1);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Building.

void TVarnTreeForm::CreateDialogs() {
  EditShape = new TEditShape(this);
  EditParentLine = new TEditParentLine(this);
  // Centred on the screen, not on the window.
  AboutBox = std::make_unique<TAboutBox>();
  // Both dialogs share one chooser. It captures this, so every colour pick in them goes through
  // FDialogs.
  const TColorChooser chooser = [this](TColor& Color) { return FDialogs->ChooseColor(Color); };
  EditShape->SetColorChooser(chooser);
  EditParentLine->SetColorChooser(chooser);
}

void TVarnTreeForm::ConnectNodeHandlers() {
  TNodePanel* p = NodePage;
  // Wraps a member handler in a slot that drops the signal's arguments and runs the handler
  // through RunCommand.
  auto run = [this](void (TVarnTreeForm::*Handler)()) {
    return [this, Handler] { RunCommand([this, Handler] { (this->*Handler)(); }); };
  };
  for (QSpinBox* field :
       {p->RoundedX, p->RoundedY, p->TopHoriz, p->TopVert, p->BotHoriz, p->BotVert, p->TextTopBorder,
        p->TextLeftBorder, p->TextRightBorder, p->TextBottomBorder, p->TrimChar, p->LineSpace})
    connect(field, &QSpinBox::valueChanged, this, run(&TVarnTreeForm::VarnNodeClick));
  for (QComboBox* unit :
       {p->RoundedUnitX, p->RoundedUnitY, p->TopHorizUnit, p->TopVertUnit, p->BotHorizUnit, p->BotVertUnit})
    connect(unit, &QComboBox::currentIndexChanged, this, run(&TVarnTreeForm::VarnNodeClick));
  for (QCheckBox* check : {p->WrapCheck, p->ClipCheck, p->TrimCheck})
    connect(check, &QCheckBox::toggled, this, run(&TVarnTreeForm::VarnNodeClick));
  // idToggled fires for the button being unchecked as well as the one being checked. Only the
  // checked one is acted on, so one alignment change applies once.
  connect(p->NodeAlignButtons, &QButtonGroup::idToggled, this, [this](int, bool Checked) {
    if (Checked) RunCommand([this] { VarnNodeClick(); });
  });
  connect(p->NodesBox, &QComboBox::currentIndexChanged, this, run(&TVarnTreeForm::NodesBoxChange));
  connect(p->ClassesBox, &QComboBox::currentIndexChanged, this, run(&TVarnTreeForm::ClassesBoxChange));
  // The four size fields are also watched by the form's own event filter. Their change handler
  // passes the field itself, so NodeDimChange can find which slot changed.
  for (QSpinBox* field : {p->NodeMinWidth, p->NodeMaxWidth, p->NodeMinHeight, p->NodeMaxHeight}) {
    field->installEventFilter(this);
    connect(field, &QSpinBox::valueChanged, this,
            [this, field] { RunCommand([this, field] { NodeDimChange(field); }); });
  }
  connect(p->ParentLineButton, &QPushButton::clicked, this, run(&TVarnTreeForm::ParentLineButtonClick));
  connect(p->ShapeButton, &QPushButton::clicked, this, run(&TVarnTreeForm::ShapeButtonClick));
  // Nine text-position buttons. Tag is 3 × row + column, which PosClick splits back apart.
  for (int tag = 0; tag < 9; ++tag)
    connect(p->PosButtons[tag], &QPushButton::clicked, this,
            [this, tag] { RunCommand([this, tag] { PosClick(tag); }); });
  connect(p->FontButton, &QPushButton::clicked, this, run(&TVarnTreeForm::FontButtonClick));
  connect(p->TextEdit, &QLineEdit::textChanged, this, run(&TVarnTreeForm::TextEditChange));
}

void TVarnTreeForm::AboutClick() {
  FDialogs->Execute(*AboutBox);
}

// ---------------------------------------------------------------------------
// Selection.

bool TVarnTreeForm::IsClassSelected() const {
  // NodesBox holds FClassesCount class items first, then the node items. An index of -1 (empty
  // list) counts as neither a class nor a node.
  const int index = NodePage->NodesBox->currentIndex();
  return index >= 0 && index < FClassesCount;
}

bool TVarnTreeForm::IsNodeSelected() const {
  return NodePage->NodesBox->currentIndex() >= FClassesCount;
}

TVarnNode* TVarnTreeForm::EditedNode() const {
  if (!IsNodeSelected()) return nullptr;
  return static_cast<TVarnNode*>(NodePage->NodesBox->currentData(ItemDataRole).value<void*>());
}

TNodeFormat* TVarnTreeForm::EditedClass() const {
  if (IsClassSelected())
    return static_cast<TNodeFormat*>(NodePage->NodesBox->currentData(ItemDataRole).value<void*>());
  // With a node selected, the format edited is the node's own format.
  if (TVarnNode* node = EditedNode()) return node->NodeFormat();
  return nullptr;
}

// ---------------------------------------------------------------------------
// Filling.

void TVarnTreeForm::FillNodeBoxes() {
  TNodePanel* p = NodePage;
  // Clearing and refilling change the lists' current indexes, which fire NodesBoxChange and
  // ClassesBoxChange. Those handlers return at once unless FUpdate is set.
  WithoutUpdate([&] {
    if (!FDocument->VarnRoot()) {
      // Nothing to edit; the lists must not keep items of a tree or of
      // classes that are gone.
      p->NodesBox->clear();
      p->ClassesBox->clear();
      FClassesCount = 0;
      FNodeData = nullptr;
      TreeDrawerToData(TreeDrawer());
      return;
    }
    TNodeFormat* formats = Formats();
    p->NodesBox->clear();
    AddClassItems(p->NodesBox, formats);
    // The count is taken after the class items and before the node items. It is the boundary that
    // IsClassSelected and IsNodeSelected test against.
    FClassesCount = p->NodesBox->count();
    // Same reverse-push pre-order walk as AddClassItems. Children are first collected into a
    // vector because the sibling chain runs only forward.
    std::vector<std::pair<TTreeDrawNode*, int>> stack{{FDocument->VarnRoot(), 0}};
    while (!stack.empty()) {
      auto [node, level] = stack.back();
      stack.pop_back();
      // The picture tree may hold nodes of other kinds; they are not listed.
      if (auto* varn = dynamic_cast<TVarnNode*>(node))
        AddClassListItem(p->NodesBox, QString::fromStdString(varn->Text()),
                         ClassImageIndex(varn->NodeFormat(), formats), level, ItemData(varn));
      std::vector<TTreeDrawNode*> children;
      for (TTreeDrawNode* child = node->FirstChild(); child; child = child->NextChild())
        children.push_back(child);
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, level + 1);
    }
    // Index 0 is the first class if there is one, otherwise the root node.
    p->NodesBox->setCurrentIndex(0);
    p->ClassesBox->clear();
    AddClassItems(p->ClassesBox, formats);
    // The individual entry goes last with null data. SelectEditedClass falls back to the last
    // item, and ClassesBoxChange treats the last index as "no class".
    AddClassListItem(p->ClassesBox, QString::fromUtf8(SIndividualClass), ImageIndividual, 0, nullptr);
    FitListToItems(p->NodesBox);
    FitListToItems(p->ClassesBox);
    // The current node must be set first: SelectEditedClass and TreeNodeToData both read
    // EditedClass, which depends on NodesBox.
    SelectEditedClass();
    TreeDrawerToData(TreeDrawer());
    TreeNodeToData(EditedClass());
  });
}

void TVarnTreeForm::SelectEditedClass() {
  QComboBox* box = NodePage->ClassesBox;
  const TNodeFormat* edited = EditedClass();
  const std::string name =
      edited && !edited->FormatClass().empty() ? edited->FormatClass() : SIndividualClass;
  const int found = box->findText(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
  // If the name is not found, the last item is chosen, which is the individual entry.
  box->setCurrentIndex(found >= 0 ? found : box->count() - 1);
}

void TVarnTreeForm::TreeNodeToData(TNodeFormat* AFormat) {
  // FNodeData is set even to null. The button handlers then return early, and VarnNodeClick passes
  // null on to TreeDataToNode, which returns without writing.
  FNodeData = AFormat;
  if (!AFormat) return;
  TNodePanel& p = *NodePage;
  const TNodeFormat& f = *AFormat;
  p.NodeMinWidth->setValue(f.MinWidth());
  p.NodeMaxWidth->setValue(f.MaxWidth());
  p.NodeMinHeight->setValue(f.MinHeight());
  p.NodeMaxHeight->setValue(f.MaxHeight());
  ShowAnchor(f.UpAnchor(), p.TopHoriz, p.TopHorizUnit, p.TopVert, p.TopVertUnit);
  ShowAnchor(f.DownAnchor(), p.BotHoriz, p.BotHorizUnit, p.BotVert, p.BotVertUnit);
  p.ParentShape->SetPen(f.LinePen());
  p.NodeShape->SetPen(f.NodePen());
  p.NodeShape->SetBrush(f.NodeBrush());
  // Left maps to 0 and right to 2; any other alignment shows as the centre button, 1.
  // TreeDataToNode maps back the same way.
  p.SetNodeAlignIndex(f.NodeAlign() == taLeftJustify ? 0 : f.NodeAlign() == taRightJustify ? 2 : 1);
  p.NodeShape->SetShape(f.Shape());
  ShowAnchor(f.RoundEdge(), p.RoundedX, p.RoundedUnitX, p.RoundedY, p.RoundedUnitY);
  p.TextTopBorder->setValue(f.TextBorder().Top);
  p.TextLeftBorder->setValue(f.TextBorder().Left);
  p.TextRightBorder->setValue(f.TextBorder().Right);
  p.TextBottomBorder->setValue(f.TextBorder().Bottom);
  p.WrapCheck->setChecked(f.TextWrap());
  p.ClipCheck->setChecked(f.TextClip());
  // A trim above 0 means on. When off, TrimChar keeps whatever value it showed before.
  p.TrimCheck->setChecked(f.TextTrim() > 0);
  p.TrimChar->setEnabled(p.TrimCheck->isChecked());
  if (p.TrimCheck->isChecked()) p.TrimChar->setValue(f.TextTrim());
  // Example: TextXAlign 2 and TextYAlign 1 give 3 × 1 + 2 = 5, so the sixth button shows TEXT.
  // PosClick splits a tag back with % 3 and / 3.
  const int position = 3 * f.TextYAlign() + f.TextXAlign();
  for (int tag = 0; tag < 9; ++tag)
    p.PosButtons[tag]->setText(tag == position ? QStringLiteral("TEXT") : QStringLiteral("-"));
  // The spacing is shown in hundredths, so 1.15 becomes 115.
  p.LineSpace->setValue(RoundHalfEven(100 * f.LineSpacing()));
  FTextEditFont = f.Font();
  p.TextEdit->setFont(ToQFont(FTextEditFont));
  // The whole text, not the trimmed one: what the box shows replaces the
  // node's text when it is edited.
  if (TVarnNode* node = EditedNode())
    p.TextEdit->setText(QString::fromStdString(node->FullText()));
  else
    p.TextEdit->setText(QString::fromUtf8(SClassCaption) + QString::fromStdString(f.FormatClass()));
}

void TVarnTreeForm::TreeDataToNode(TNodeFormat* AFormat) {
  if (!AFormat) return;
  TNodePanel& p = *NodePage;
  TNodeFormat& f = *AFormat;
  // Each setter runs only when the panel differs from the format, so unchanged fields leave the
  // format untouched.
  if (p.NodeMinWidth->value() != f.MinWidth()) f.SetMinWidth(p.NodeMinWidth->value());
  if (p.NodeMaxWidth->value() != f.MaxWidth()) f.SetMaxWidth(p.NodeMaxWidth->value());
  if (p.NodeMinHeight->value() != f.MinHeight()) f.SetMinHeight(p.NodeMinHeight->value());
  if (p.NodeMaxHeight->value() != f.MaxHeight()) f.SetMaxHeight(p.NodeMaxHeight->value());
  const TAnchor up = AnchorOf(p.TopHoriz, p.TopHorizUnit, p.TopVert, p.TopVertUnit);
  if (!AnchorEqual(up, f.UpAnchor())) f.SetUpAnchor(up);
  const TAnchor down = AnchorOf(p.BotHoriz, p.BotHorizUnit, p.BotVert, p.BotVertUnit);
  if (!AnchorEqual(down, f.DownAnchor())) f.SetDownAnchor(down);
  const int align = p.NodeAlignIndex();
  const TAlignment nodeAlign = align == 0 ? taLeftJustify : align == 2 ? taRightJustify : taCenter;
  if (nodeAlign != f.NodeAlign()) f.SetNodeAlign(nodeAlign);
  if (p.NodeShape->Shape() != f.Shape()) f.SetShape(p.NodeShape->Shape());
  const TAnchor round = AnchorOf(p.RoundedX, p.RoundedUnitX, p.RoundedY, p.RoundedUnitY);
  if (!AnchorEqual(round, f.RoundEdge())) f.SetRoundEdge(round);
  if (p.TextTopBorder->value() != f.TextBorder().Top) f.SetTextBorderTop(p.TextTopBorder->value());
  if (p.TextBottomBorder->value() != f.TextBorder().Bottom)
    f.SetTextBorderBottom(p.TextBottomBorder->value());
  if (p.TextLeftBorder->value() != f.TextBorder().Left) f.SetTextBorderLeft(p.TextLeftBorder->value());
  if (p.TextRightBorder->value() != f.TextBorder().Right) f.SetTextBorderRight(p.TextRightBorder->value());
  if (p.WrapCheck->isChecked() != f.TextWrap()) f.SetTextWrap(p.WrapCheck->isChecked());
  if (p.ClipCheck->isChecked() != f.TextClip()) f.SetTextClip(p.ClipCheck->isChecked());
  // Written on every apply, so the edited format's trimming reaches every
  // format below it.
  f.SetTextTrim(p.TrimCheck->isChecked() ? p.TrimChar->value() : -1);
  // Example: 115 becomes 1.15. SameSpacing is used because the quotient need not equal the stored
  // double bit for bit.
  const double spacing = p.LineSpace->value() / 100.0;
  if (!SameSpacing(spacing, f.LineSpacing())) f.SetLineSpacing(spacing);
}

// ---------------------------------------------------------------------------
// Handlers.

void TVarnTreeForm::VarnNodeClick() {
  if (!FUpdate) return;
  TreeDataToNode(FNodeData);
  UpdateForm(true, true);
}

void TVarnTreeForm::NodesBoxChange() {
  if (!FUpdate) return;
  // This only loads the newly selected item into the panel; it writes nothing to any format.
  WithoutUpdate([this] {
    SelectEditedClass();
    TreeNodeToData(EditedClass());
  });
  UpdateForm(false, true);
}

void TVarnTreeForm::ClassesBoxChange() {
  if (!FUpdate) return;
  // Pending panel edits go to the current format before the node changes class. After
  // SetNodeClass, EditedClass may return a different format.
  TreeDataToNode(FNodeData);
  UpdateForm(true, true);
  TVarnNode* node = EditedNode();
  QComboBox* classes = NodePage->ClassesBox;
  if (!node || classes->currentIndex() < 0) return;
  // The last item is the individual entry, which gives an empty class name.
  const bool individual = classes->currentIndex() == classes->count() - 1;
  node->SetNodeClass(individual ? std::string() : classes->currentText().toStdString());
  WithoutUpdate([this] { TreeNodeToData(EditedClass()); });
  QComboBox* nodes = NodePage->NodesBox;
  SetClassListImage(nodes, nodes->currentIndex(), ClassImageIndex(node->NodeFormat(), Formats()));
  nodes->setEnabled(false);
  nodes->setEnabled(true);
  UpdateForm(true, true);
}

// Slots in order: 0 min width, 1 max width, 2 min height, 3 max height. Any other field gives -1.
int TVarnTreeForm::DimSlot(const QSpinBox* Field) const {
  if (!Field) return -1;
  const TNodePanel& p = *NodePage;
  const QSpinBox* fields[4] = {p.NodeMinWidth, p.NodeMaxWidth, p.NodeMinHeight, p.NodeMaxHeight};
  for (int i = 0; i < 4; ++i)
    if (fields[i] == Field) return i;
  return -1;
}

namespace {

// The partner of a dimension slot: min width <-> max width, min height <->
// max height.
int PartnerSlot(int Slot) {
  // Flips the low bit: 0 and 1 pair up, as do 2 and 3. Odd slots are the maxima.
  return Slot ^ 1;
}

bool IsMaximumSlot(int Slot) {
  return (Slot & 1) != 0;
}

}  // namespace

void TVarnTreeForm::NodeDimEnter(QSpinBox* Sender) {
  const int slot = DimSlot(Sender);
  if (slot < 0) return;
  const TNodePanel& p = *NodePage;
  const QSpinBox* fields[4] = {p.NodeMinWidth, p.NodeMaxWidth, p.NodeMinHeight, p.NodeMaxHeight};
  // On entry, the partner's current value is remembered under this field's slot.
  FDimTags[static_cast<std::size_t>(slot)] = fields[PartnerSlot(slot)]->value();
}

void TVarnTreeForm::NodeDimChange(QSpinBox* Sender) {
  const int slot = DimSlot(Sender);
  if (slot < 0 || !FUpdate) return;
  const int remembered = FDimTags[static_cast<std::size_t>(slot)];
  // A value of 0 means the field was not entered, or was already left (NodeDimExit writes 0), so
  // the partner is not adjusted.
  if (remembered <= 0) return;
  TNodePanel& p = *NodePage;
  QSpinBox* fields[4] = {p.NodeMinWidth, p.NodeMaxWidth, p.NodeMinHeight, p.NodeMaxHeight};
  QSpinBox* partner = fields[PartnerSlot(slot)];
  const int v = Sender->value();
  // Example: with min width 50 remembered, typing max 30 pulls min to 30, and typing 80 restores
  // min to 50. For a min field with max 100 remembered, min 120 pushes max to 120, and min 90 puts
  // max back to 100.
  WithoutUpdate([&] {
    if (IsMaximumSlot(slot))
      partner->setValue(v < remembered ? v : remembered);
    else
      partner->setValue(v > remembered ? v : remembered);
  });
  VarnNodeClick();
}

void TVarnTreeForm::NodeDimExit(QSpinBox* Sender) {
  const int slot = DimSlot(Sender);
  if (slot < 0) return;
  // A value still being typed applies first, while the field remembers its
  // partner: the field would otherwise take it only after forgetting, and
  // show a value the format never got.
  Sender->interpretText();
  FDimTags[static_cast<std::size_t>(slot)] = 0;
  TNodePanel& p = *NodePage;
  WithoutUpdate([&] {
    // Any size of 0 or below is raised to 1 when a field is left.
    for (QSpinBox* field : {p.NodeMinWidth, p.NodeMaxWidth, p.NodeMinHeight, p.NodeMaxHeight})
      if (field->value() <= 0) field->setValue(1);
  });
}

void TVarnTreeForm::ParentLineButtonClick() {
  if (!FNodeData) return;
  const TNodePanel& p = *NodePage;
  // The line dialog gets the node's look so its preview draws the line against the same shape.
  EditParentLine->NodeShape->SetPen(p.NodeShape->Pen());
  EditParentLine->NodeShape->SetBrush(p.NodeShape->Brush());
  EditParentLine->NodeShape->SetShape(p.NodeShape->Shape());
  EditParentLine->ParentShape->SetPen(p.ParentShape->Pen());
  // A cancelled dialog changes neither the panel nor the format.
  if (!FDialogs->Execute(*EditParentLine)) return;
  const TPen pen = EditParentLine->ParentShape->Pen();
  NodePage->ParentShape->SetPen(pen);
  FNodeData->SetLinePen(pen);
  UpdateForm(true, true);
}

void TVarnTreeForm::ShapeButtonClick() {
  if (!FNodeData) return;
  TNodePanel& p = *NodePage;
  EditShape->NodeShape->SetShape(p.NodeShape->Shape());
  EditShape->NodeShape->SetPen(p.NodeShape->Pen());
  EditShape->NodeShape->SetBrush(p.NodeShape->Brush());
  if (!FDialogs->Execute(*EditShape)) return;
  p.NodeShape->SetShape(EditShape->NodeShape->Shape());
  p.NodeShape->SetPen(EditShape->NodeShape->Pen());
  p.NodeShape->SetBrush(EditShape->NodeShape->Brush());
  // Pen and brush are written directly because TreeDataToNode does not copy them. The shape
  // reaches the format through VarnNodeClick, which compares it.
  FNodeData->SetNodePen(p.NodeShape->Pen());
  FNodeData->SetNodeBrush(p.NodeShape->Brush());
  VarnNodeClick();
}

void TVarnTreeForm::PosClick(int Tag) {
  if (!FNodeData || Tag < 0 || Tag > 8) return;
  // Column becomes X and row becomes Y. For example, tag 5 gives X 2 and Y 1.
  FNodeData->SetTextXAlign(static_cast<TAlignment>(Tag % 3));
  FNodeData->SetTextYAlign(static_cast<TAlignment>(Tag / 3));
  // Reloading the panel moves the TEXT marker to the chosen button.
  WithoutUpdate([this] { TreeNodeToData(EditedClass()); });
  UpdateForm(true, true);
}

void TVarnTreeForm::FontButtonClick() {
  if (!FNodeData) return;
  // The dialog starts from the font last shown in the text box; the panel is changed only if a
  // font is accepted.
  TFont font = FTextEditFont;
  if (!FDialogs->ChooseFont(font)) return;
  FTextEditFont = font;
  NodePage->TextEdit->setFont(ToQFont(font));
  FNodeData->SetFont(font);
  UpdateForm(true, true);
}

void TVarnTreeForm::TextEditChange() {
  if (!FUpdate) return;
  // With a class selected there is no edited node, so the caption shown in the box is never
  // written anywhere.
  if (TVarnNode* node = EditedNode()) node->SetText(NodePage->TextEdit->text().toStdString());
  UpdateForm(true, true);
}

// ---------------------------------------------------------------------------
// Enabling.

void TVarnTreeForm::UpdateNodeControls() {
  TNodePanel& p = *NodePage;
  const bool node = IsNodeSelected();
  // The class list only applies to a node, so it is hidden while a class is selected.
  p.ClassesBox->setVisible(node);
  p.ClassLabel->setVisible(node);
  p.TextEdit->setEnabled(node);
  p.TrimChar->setEnabled(p.TrimCheck->isChecked());
  // The rounding fields are only enabled for the stRoundRect shape.
  const bool rounded = p.NodeShape->Shape() == stRoundRect;
  for (QWidget* w : std::initializer_list<QWidget*>{p.RoundedX, p.RoundedUnitX, p.RoundedY, p.RoundedUnitY})
    w->setEnabled(rounded);
  const bool picture = HasPicture();
  // Without a picture, every tab of the node pages is both hidden and disabled.
  for (int i = 0; i < p.NodePageControl->count(); ++i) {
    p.NodePageControl->setTabVisible(i, picture);
    p.NodePageControl->setTabEnabled(i, picture);
  }
  UpdatePickOutline();
}

}  // namespace vt
