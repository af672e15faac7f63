// Picking in the picture: clicks, the double click, the context menu and
// the tooltips of the picture area, and the outline of the picked node.
// Every pick goes through the node box and every change through the class
// box, so their handlers do the work and end in UpdateForm as the lists'
// own picks do.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <optional>

#include "app/NodePanel.h"
#include "app/PictureView.h"
#include "app/TreeMain.h"
#include "foundation/Utils.h"
#include "picture/TreeRender.h"
#include "picture/VarnNode.h"

namespace vt {

namespace {

// The nodes stand where the picture shows them: the drawer has placed the
// tree as drawn and nothing has asked for another placement since.
bool PictureIsCurrent(const TVarnTreeDocument& Document) {
  const TVarnTreeDrawer& drawer = Document.TreeDrawer();
  return Document.HasPicture() && !drawer.ModifiedNodes() && !drawer.ModifiedStructure();
}

// The index of the item with Data in Box from First on; -1 for none.
int FindItemData(const QComboBox* Box, const void* Data, int First) {
  for (int i = std::max(First, 0); i < Box->count(); ++i)
    if (Box->itemData(i, ItemDataRole).value<void*>() == Data) return i;
  return -1;
}

}  // namespace

void TVarnTreeForm::ConnectPickHandlers() {
  DrawImage->OnClick = [this](const TPoint& P) { RunCommand([this, P] { PictureClick(P); }); };
  DrawImage->OnDoubleClick = [this](const TPoint& P) { RunCommand([this, P] { PictureDoubleClick(P); }); };
  DrawImage->OnContextMenu = [this](const TPoint& P, const QPoint& Global) {
    RunCommand([this, P, Global] { PictureContextMenu(P, Global); });
  };
  // After the box's own handler: a node picked in the list is brought into
  // view.
  connect(NodePage->NodesBox, &QComboBox::currentIndexChanged, this, [this] {
    if (FUpdate) ShowPickedNode();
  });
  DrawImage->OnToolTip = [this](const TPoint& P) {
    TPictureView::TTip tip;
    tip.Text = PictureToolTip(P, &tip.Area);
    return tip;
  };

  FPictureMenu = new QMenu(this);
  FPictureMenu->setObjectName(QStringLiteral("PictureMenu"));
  const auto entry = [this](const char* Name, const char* Caption, void (TVarnTreeForm::*Command)()) {
    QAction* action = FPictureMenu->addAction(QString::fromUtf8(Caption));
    action->setObjectName(QString::fromUtf8(Name));
    Connect(action, Command);
    return action;
  };
  PickEditNodeAction = entry("PickEditNodeAction", SPickEditNode, &TVarnTreeForm::PickEditNodeClick);
  PickEditClassAction = entry("PickEditClassAction", SPickEditClass, &TVarnTreeForm::PickEditClassClick);
  PickIndividualAction = entry("PickIndividualAction", SPickIndividual, &TVarnTreeForm::PickIndividualClick);
  PickReturnToClassAction =
      entry("PickReturnToClassAction", SPickReturnToClass, &TVarnTreeForm::PickReturnToClassClick);
  FPictureMenu->addSeparator();
  PickCopyAction = entry("PickCopyAction", SPickCopy, &TVarnTreeForm::CopyClick);
}

// ---------------------------------------------------------------------------
// Picking.

TVarnNode* TVarnTreeForm::NodeAtPicturePoint(const TPoint& P) const {
  if (!PictureIsCurrent(*FDocument)) return nullptr;
  return NodeAtPoint(FDocument->TreeDrawer(), P);
}

void TVarnTreeForm::PickNode(TVarnNode* Node) {
  QComboBox* nodes = NodePage->NodesBox;
  int index = -1;
  if (Node)
    index = FindItemData(nodes, Node, FClassesCount);
  else if (IsNodeSelected())
    index = 0;  // "all", as after opening
  // The box's change handler does the rest, as for a pick in the list.
  if (index >= 0 && index != nodes->currentIndex()) nodes->setCurrentIndex(index);
}

void TVarnTreeForm::PictureClick(const TPoint& P) {
  TVarnNode* node = NodeAtPicturePoint(P);
  PickNode(node);
  if (node && EditedNode() == node) MainPageControl->setCurrentWidget(NodePage);
}

void TVarnTreeForm::PictureDoubleClick(const TPoint& P) {
  TVarnNode* node = NodeAtPicturePoint(P);
  if (!node) return;
  PictureClick(P);
  if (EditedNode() != node) return;
  NodePage->NodePageControl->setCurrentWidget(NodePage->TextPage);
  QLineEdit* text = NodePage->TextEdit;
  text->setFocus(Qt::MouseFocusReason);
  text->deselect();
  text->end(false);
}

void TVarnTreeForm::PictureContextMenu(const TPoint& P, const QPoint& Global) {
  if (!HasPicture()) return;
  TVarnNode* node = NodeAtPicturePoint(P);
  if (node) PictureClick(P);
  const bool onNode = node && EditedNode() == node;
  const TNodeFormat* nodeClass = onNode ? PickedNodeClass() : nullptr;
  const QString className = nodeClass ? QString::fromStdString(nodeClass->FormatClass()) : QString();
  const bool individual = onNode && node->OwnsNodeFormat();
  PickEditNodeAction->setVisible(onNode);
  PickEditClassAction->setVisible(nodeClass != nullptr);
  PickEditClassAction->setText(QString::fromUtf8(SPickEditClass).replace(QStringLiteral("%s"), className));
  PickIndividualAction->setVisible(onNode && !individual);
  PickReturnToClassAction->setVisible(individual && nodeClass);
  PickReturnToClassAction->setText(
      QString::fromUtf8(SPickReturnToClass).replace(QStringLiteral("%s"), className));
  PickCopyAction->setEnabled(HasPicture());
  FPictureMenu->popup(Global);
}

QString TVarnTreeForm::PictureToolTip(const TPoint& P, TRect* NodeRect) const {
  const TVarnNode* node = NodeAtPicturePoint(P);
  if (!node || !TextCutShort(*node)) return {};
  if (NodeRect) *NodeRect = node->NodeRect();
  return QString::fromStdString(node->FullText());
}

TNodeFormat* TVarnTreeForm::PickedNodeClass() const {
  const TVarnNode* node = EditedNode();
  if (!node) return nullptr;
  TNodeFormat* format = node->NodeFormat();
  while (format && format->FormatClass().empty()) format = format->Parent();
  return format ? format : FDocument->Formats();
}

void TVarnTreeForm::UpdatePickOutline() {
  const TVarnNode* node = PictureIsCurrent(*FDocument) ? EditedNode() : nullptr;
  DrawImage->SetPickOutline(node ? std::optional<TRect>(node->NodeRect()) : std::nullopt);
}

void TVarnTreeForm::ShowPickedNode() {
  if (!DrawImage->PickOutline()) return;
  const QRect shown = DrawImage->WidgetRect(*DrawImage->PickOutline());
  QWidget* viewport = ScrollBox->viewport();
  const QRect inViewport(DrawImage->mapTo(viewport, shown.topLeft()), shown.size());
  if (viewport->rect().contains(inViewport)) return;
  // Its middle in view, and as much of it as the area holds.
  const QPoint centre = DrawImage->mapTo(ScrollBox->widget(), shown.center());
  const int margin = 12;
  ScrollBox->ensureVisible(centre.x(), centre.y(),
                           std::min(shown.width() / 2 + margin, viewport->width() / 2),
                           std::min(shown.height() / 2 + margin, viewport->height() / 2));
}

// ---------------------------------------------------------------------------
// The context menu.

void TVarnTreeForm::PickEditNodeClick() {
  if (!EditedNode()) return;
  MainPageControl->setCurrentWidget(NodePage);
  NodePage->NodesBox->setFocus(Qt::PopupFocusReason);
}

void TVarnTreeForm::PickEditClassClick() {
  const int index = FindItemData(NodePage->NodesBox, PickedNodeClass(), 0);
  if (index < 0 || index >= FClassesCount) return;
  NodePage->NodesBox->setCurrentIndex(index);
  MainPageControl->setCurrentWidget(NodePage);
}

void TVarnTreeForm::PickIndividualClick() {
  const TVarnNode* node = EditedNode();
  QComboBox* classes = NodePage->ClassesBox;
  if (!node || node->OwnsNodeFormat() || classes->count() == 0) return;
  // The last item is "individual".
  classes->setCurrentIndex(classes->count() - 1);
  MainPageControl->setCurrentWidget(NodePage);
}

void TVarnTreeForm::PickReturnToClassClick() {
  const TVarnNode* node = EditedNode();
  const TNodeFormat* nodeClass = PickedNodeClass();
  if (!node || !node->OwnsNodeFormat() || !nodeClass) return;
  QComboBox* classes = NodePage->ClassesBox;
  const int index = classes->findText(QString::fromStdString(nodeClass->FormatClass()),
                                      Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0 || index == classes->count() - 1) return;
  classes->setCurrentIndex(index);
  MainPageControl->setCurrentWidget(NodePage);
}

}  // namespace vt
