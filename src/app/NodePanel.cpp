/*
 * Builds the node format panel: two class drop-down lists above a tab widget holding a graphic
 * page and a text page, each page inside a vertical-only scroll area. Free helpers draw and cache
 * the class images and add list items, storing each item's indent level and image number in item
 * data roles. TIndentDelegate reads the indent role back when painting and sizing items. The
 * constructor creates every control, keeps pointers in the panel's fields and gives each one an
 * object name, so other code can also reach the controls with findChild.
 */
#include "app/NodePanel.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/ShapeControl.h"
#include "app/TreePanel.h"
#include "graphics/qt/QtMeasurer.h"
#include "picture/NodeFormat.h"

namespace vt {

namespace {

// Pixels per indent level: an item with indent 2 is shifted 24 pixels right.
constexpr int IndentStep = 12;
// ClassImage maps every index outside 0..ImageCount-1 to ImageNone.
constexpr int ImageCount = 6;

// Draws the six class images, 16 x 16 at twice the resolution.
QIcon DrawClassImage(int Index) {
  // The 32 x 32 pixmap is drawn through a painter scaled by 2, so every coordinate below lies in a
  // 16 x 16 space and shows sharp on high-density screens.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  // ImageNone gets a fully transparent icon of the same size rather than no icon.
  if (Index == ImageNone) return QIcon(pixmap);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(2, 2);
  const QPen outline(QColor(60, 60, 60), 0.8);
  auto box = [&](const QRectF& R, const QColor& Fill) {
    p.setPen(outline);
    p.setBrush(Fill);
    p.drawRect(R);
  };
  auto line = [&](QPointF A, QPointF B) {
    p.setPen(outline);
    p.drawLine(A, B);
  };
  switch (Index) {
    case ImageIndividual: {
      // One node with a pencil stroke: a format of its own.
      box(QRectF(1.5, 5.5, 9, 6), QColor(255, 250, 200));
      p.setPen(QPen(QColor(200, 60, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(9.5, 13), QPointF(14.5, 3));
      break;
    }
    case ImageAll:
      // Three stacked formats.
      box(QRectF(5.5, 1.5, 9, 6), QColor(200, 215, 240));
      box(QRectF(3.5, 4.5, 9, 6), QColor(200, 215, 240));
      box(QRectF(1.5, 7.5, 9, 6), QColor(120, 160, 220));
      break;
    case ImageBasic:
      // A leaf: a node under the end of a line.
      line(QPointF(8, 1), QPointF(8, 6));
      box(QRectF(3.5, 6.5, 9, 6), QColor(170, 220, 160));
      break;
    case ImageAggregate:
      // A node with two inputs below it.
      line(QPointF(8, 6), QPointF(4, 10));
      line(QPointF(8, 6), QPointF(12, 10));
      box(QRectF(4.5, 1.5, 7, 5), QColor(240, 190, 120));
      box(QRectF(0.5, 10.5, 6, 4), QColor(240, 230, 200));
      box(QRectF(9.5, 10.5, 6, 4), QColor(240, 230, 200));
      break;
    case ImageLink: {
      // Two nodes joined by a dashed arc.
      box(QRectF(0.5, 9.5, 6, 5), QColor(210, 190, 235));
      box(QRectF(9.5, 9.5, 6, 5), QColor(210, 190, 235));
      QPainterPath arc(QPointF(3.5, 9.5));
      arc.cubicTo(QPointF(3.5, 1), QPointF(12.5, 1), QPointF(12.5, 9.5));
      p.setPen(QPen(QColor(110, 60, 160), 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawPath(arc);
      break;
    }
    // Any other index also leaves the pixmap transparent.
    default:
      break;
  }
  return QIcon(pixmap);
}

const QIcon& ClassImage(int Index) {
  // Drawn once, on the first call, and kept for the program's life. Because QPixmap needs a
  // running QGuiApplication, the first call must come after one exists.
  static const std::vector<QIcon> images = [] {
    std::vector<QIcon> list;
    for (int i = 0; i < ImageCount; ++i) list.push_back(DrawClassImage(i));
    return list;
  }();
  // An out-of-range index falls back to the blank ImageNone icon instead of reading past the
  // vector.
  return images[static_cast<std::size_t>(Index >= 0 && Index < ImageCount ? Index : ImageNone)];
}

// Indents the items of a drop-down list by their indent role.
class TIndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The item's rect is moved right by its indent before the default painting. sizeHint grows by
  // the same amount so that indented captions are not clipped.
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem option(Option);
    option.rect.setLeft(option.rect.left() + Indent(Index));
    QStyledItemDelegate::paint(Painter, option, Index);
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return QStyledItemDelegate::sizeHint(Option, Index) + QSize(Indent(Index), 0);
  }

 private:
  // An item without the indent role yields 0 from toInt, so it is not indented.
  static int Indent(const QModelIndex& Index) { return Index.data(ItemIndentRole).toInt() * IndentStep; }
};

// The delegate is parented to the box and is deleted with it. The size policy keeps the closed box
// about eight characters wide however long the captions are, while FitListToItems widens only the
// popup.
QComboBox* NewClassList(const char* Name, const char* Hint, QWidget* Parent) {
  auto* box = new QComboBox(Parent);
  box->setObjectName(QString::fromUtf8(Name));
  if (Hint) box->setToolTip(QString::fromUtf8(Hint));
  box->setIconSize(QSize(16, 16));
  box->setMaxVisibleItems(20);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(8);
  box->setItemDelegate(new TIndentDelegate(box));
  return box;
}

// Group boxes of the narrow page keep their margins small.
QGridLayout* NewGrid(QGroupBox* Group) {
  auto* grid = new QGridLayout(Group);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  return grid;
}

// The positions stand for the units, so code reading or setting currentIndex depends on this
// order.
QComboBox* NewUnitList(const char* Name, QWidget* Parent) {
  auto* box = new QComboBox(Parent);
  box->setObjectName(QString::fromUtf8(Name));
  box->setToolTip(QStringLiteral("Pixels or percent of the node"));
  // Positions 0 and 1 are the units pixels and percent.
  box->addItem(QStringLiteral("pix"));
  box->addItem(QStringLiteral("%"));
  box->setFixedWidth(52);
  return box;
}

// With the Ignored policy the field takes the width the grid gives it instead of its size hint,
// but never less than 48 pixels.
QSpinBox* NewField(const char* Name, QWidget* Parent, const char* Hint) {
  QSpinBox* field = NewIntegerField(Name, Parent, Hint);
  field->setMinimumWidth(48);
  field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return field;
}

QLabel* NewLabel(const char* Caption, QWidget* Parent, QWidget* Buddy = nullptr) {
  auto* label = new QLabel(QString::fromUtf8(Caption), Parent);
  if (Buddy) label->setBuddy(Buddy);
  return label;
}

// A text in a frame, for the text borders.
QLabel* NewTextGlyph(QWidget* Parent) {
  // Draws a filled frame, a dotted inner box for the text area and three text lines, the last one
  // shorter. p.end() releases the pixmap before it is handed to the label.
  QPixmap pixmap(56, 40);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(QColor(255, 255, 210));
  p.drawRect(QRectF(0.5, 0.5, 55, 39));
  p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(8.5, 8.5, 39, 23));
  p.setPen(QPen(QColor(60, 60, 60), 2));
  for (int y : {15, 20, 25}) p.drawLine(QPointF(12, y), QPointF(y == 25 ? 32 : 44, y));
  p.end();
  return NewPictureLabel(pixmap, Parent);
}

// A tab page that scrolls when the panel is shorter than its controls.
QWidget* Scrolled(QWidget* Content, const char* Name, QWidget* Parent) {
  // The content is resized to the area's width and only scrolls vertically, so controls wider than
  // the panel are squeezed rather than reached by a horizontal bar.
  auto* area = new QScrollArea(Parent);
  area->setObjectName(QString::fromUtf8(Name));
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(Content);
  return area;
}

// The nine position buttons by tag: names and their places in the 3 x 3
// grid (row by vertical, column by horizontal alignment).
struct TPosButton {
  const char* Name;
  int Row;
  int Column;
  const char* Hint;
};
// The array index is the tag, and it is also stored on each button. Grid places do not follow the
// tag order; for example, tag 1, PosTR, sits at row 0, column 2.
const TPosButton PosButtonInfo[9] = {
    {"PosTL", 0, 0, "Text at the top left"},        {"PosTR", 0, 2, "Text at the top right"},
    {"PosTC", 0, 1, "Text at the top, centred"},    {"PosBL", 2, 0, "Text at the bottom left"},
    {"PosBR", 2, 2, "Text at the bottom right"},    {"PosBC", 2, 1, "Text at the bottom, centred"},
    {"PosML", 1, 0, "Text in the middle, left"},    {"PosMR", 1, 2, "Text in the middle, right"},
    {"PosMC", 1, 1, "Text in the middle, centred"},
};

}  // namespace

// Checks run in this order: null gives ImageNone; the pointer equal to Formats gives ImageAll; an
// empty class name marks a node's own format; the three known class names get their images; and
// any other name gives ImageNone.
int ClassImageIndex(const TNodeFormat* Format, const TNodeFormat* Formats) {
  if (!Format) return ImageNone;
  if (Format == Formats) return ImageAll;
  const std::string& name = Format->FormatClass();
  if (name.empty()) return ImageIndividual;
  if (name == "basic") return ImageBasic;
  if (name == "aggregate") return ImageAggregate;
  if (name == "link") return ImageLink;
  return ImageNone;
}

// The width is the widest item plus a scroll bar, both frames and 8 pixels. For example, 300 + 15
// + 2 + 8 gives 325, capped at the screen's available width but never narrower than the closed
// box.
void FitListToItems(QComboBox* Box) {
  QAbstractItemView* list = Box->view();
  const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  int width = list->sizeHintForColumn(0) + bar + 2 * list->frameWidth() + 8;
  if (const QScreen* screen = Box->screen()) width = std::min(width, screen->availableGeometry().width());
  list->setMinimumWidth(std::max(width, Box->width()));
}

// Data is wrapped as a void* QVariant in the item's user data; the caller keeps ownership of what
// it points to. The indent and image go into their roles on the item just added, at count() - 1.
void AddClassListItem(QComboBox* Box, const QString& Caption, int Image, int Indent, void* Data) {
  Box->addItem(ClassImage(Image), Caption, QVariant::fromValue(Data));
  const int index = Box->count() - 1;
  Box->setItemData(index, Indent, ItemIndentRole);
  Box->setItemData(index, Image, ItemImageRole);
}

// Icon and image role are changed together so that the role always tells which icon is shown.
void SetClassListImage(QComboBox* Box, int Index, int Image) {
  Box->setItemIcon(Index, ClassImage(Image));
  Box->setItemData(Index, Image, ItemImageRole);
}

// The controls are created top to bottom: the node list, the class row, the scope label and then
// the tabs, which take the remaining height (stretch 1).
TNodePanel::TNodePanel(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("NodePage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 6, 4, 4);
  NodesBox = NewClassList("NodesBox", "Nodes", this);
  layout->addWidget(NodesBox);
  auto* classRow = new QHBoxLayout;
  ClassesBox = NewClassList("ClassesBox", "Format class of the picked node", this);
  ClassLabel = NewLabel("&Class", this, ClassesBox);
  ClassLabel->setObjectName(QStringLiteral("ClassLabel"));
  classRow->addWidget(ClassLabel);
  classRow->addWidget(ClassesBox, 1);
  layout->addLayout(classRow);
  // Says how far an edit reaches; shown while a node of a class is picked.
  ScopeLabel = new QLabel(this);
  ScopeLabel->setObjectName(QStringLiteral("ScopeLabel"));
  ScopeLabel->setWordWrap(true);
  ScopeLabel->setVisible(false);
  layout->addWidget(ScopeLabel);
  NodePageControl = new QTabWidget(this);
  NodePageControl->setObjectName(QStringLiteral("NodePageControl"));
  NodePageControl->addTab(CreateGraphicPage(), QStringLiteral("&Graphic"));
  NodePageControl->addTab(CreateTextPage(), QStringLiteral("Te&xt"));
  layout->addWidget(NodePageControl, 1);
}

// QButtonGroup returns -1 while no button is checked; otherwise the result is 0, 1 or 2 for top,
// middle and bottom.
int TNodePanel::NodeAlignIndex() const {
  return NodeAlignButtons->checkedId();
}

// An index without a button, anything but 0 to 2, leaves the current choice unchanged.
void TNodePanel::SetNodeAlignIndex(int Index) {
  if (QAbstractButton* button = NodeAlignButtons->button(Index)) button->setChecked(true);
}

// GraphicPage holds the scroll area, not the inner content widget.
QWidget* TNodePanel::CreateGraphicPage() {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(CreateDimensionGroup(content));
  layout->addWidget(CreateShapeRow(content));
  layout->addWidget(CreateAlignGroup(content));
  layout->addWidget(CreateRoundedGroup(content));
  // The reference parameters fill the panel's own fields. The prefix makes object names such as
  // "TopHoriz" and "BotVertUnit".
  layout->addWidget(CreateAnchorGroup(content, "Top &anchor", "Top", "End of the parent line", TopHoriz,
                                      TopHorizUnit, TopVert, TopVertUnit));
  layout->addWidget(CreateAnchorGroup(content, "Bottom anchor", "Bot", "Start of the child lines", BotHoriz,
                                      BotHorizUnit, BotVert, BotVertUnit));
  layout->addStretch(1);
  GraphicPage = Scrolled(content, "GraphicPage", this);
  return GraphicPage;
}

QWidget* TNodePanel::CreateDimensionGroup(QWidget* Parent) {
  auto* group = new QGroupBox(QStringLiteral("&Dimensions"), Parent);
  auto* grid = NewGrid(group);
  NodeMinWidth = NewField("NodeMinWidth", group, "Smallest node width, in pixels");
  NodeMaxWidth = NewField("NodeMaxWidth", group, "Largest node width, in pixels");
  NodeMinHeight = NewField("NodeMinHeight", group, "Smallest node height, in pixels");
  NodeMaxHeight = NewField("NodeMaxHeight", group, "Largest node height, in pixels");
  grid->addWidget(NewLabel("min", group), 0, 1, Qt::AlignHCenter);
  grid->addWidget(NewLabel("max", group), 0, 2, Qt::AlignHCenter);
  grid->addWidget(NewLabel("&Width", group, NodeMinWidth), 1, 0);
  grid->addWidget(NodeMinWidth, 1, 1);
  grid->addWidget(NodeMaxWidth, 1, 2);
  grid->addWidget(NewLabel("He&ight", group, NodeMinHeight), 2, 0);
  grid->addWidget(NodeMinHeight, 2, 1);
  grid->addWidget(NodeMaxHeight, 2, 2);
  return group;
}

QWidget* TNodePanel::CreateShapeRow(QWidget* Parent) {
  auto* row = new QWidget(Parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(4, 0, 0, 0);
  NodeShape = new TShapeControl(row);
  NodeShape->setObjectName(QStringLiteral("NodeShape"));
  NodeShape->setFixedSize(64, 40);
  ParentShape = new TShapeControl(row);
  ParentShape->setObjectName(QStringLiteral("ParentShape"));
  ParentShape->setVisible(false);
  auto* buttons = new QVBoxLayout;
  ParentLineButton = new QPushButton(QStringLiteral("Parent &line..."), row);
  ParentLineButton->setObjectName(QStringLiteral("ParentLineButton"));
  ParentLineButton->setToolTip(QStringLiteral("Pen of the line to the parent"));
  ShapeButton = new QPushButton(QStringLiteral("&Shape..."), row);
  ShapeButton->setObjectName(QStringLiteral("ShapeButton"));
  ShapeButton->setToolTip(QStringLiteral("Outline shape, pen and fill"));
  buttons->addWidget(ParentLineButton);
  buttons->addWidget(ShapeButton);
  layout->addWidget(NodeShape, 0, Qt::AlignVCenter);
  layout->addLayout(buttons, 1);
  return row;
}

QWidget* TNodePanel::CreateAlignGroup(QWidget* Parent) {
  NodeAlignCheck = new QGroupBox(QStringLiteral("Node alignment"), Parent);
  NodeAlignCheck->setObjectName(QStringLiteral("NodeAlignCheck"));
  // Button ids 0 to 2 follow the order of the items below, which NodeAlignIndex and
  // SetNodeAlignIndex depend on.
  NodeAlignButtons = new QButtonGroup(NodeAlignCheck);
  auto* layout = new QHBoxLayout(NodeAlignCheck);
  layout->setContentsMargins(6, 2, 4, 2);
  layout->setSpacing(2);
  const char* const items[] = {"t&op", "&middle", "&bottom"};
  const char* const hints[] = {"Line up a level's nodes at their tops",
                               "Line up a level's nodes at their middles",
                               "Line up a level's nodes at their bottoms"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(items[i]), NodeAlignCheck);
    radio->setToolTip(QString::fromUtf8(hints[i]));
    radio->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    NodeAlignButtons->addButton(radio, i);
    layout->addWidget(radio);
  }
  return NodeAlignCheck;
}

QWidget* TNodePanel::CreateRoundedGroup(QWidget* Parent) {
  auto* group = new QGroupBox(QStringLiteral("Rounded edges"), Parent);
  auto* grid = NewGrid(group);
  RoundedX = NewField("RoundedX", group, "Width of the rounded corners");
  RoundedUnitX = NewUnitList("RoundedUnitX", group);
  RoundedY = NewField("RoundedY", group, "Height of the rounded corners");
  RoundedUnitY = NewUnitList("RoundedUnitY", group);
  grid->addWidget(NewLabel("Hori&zontal", group, RoundedX), 0, 0);
  grid->addWidget(RoundedX, 0, 1);
  grid->addWidget(RoundedUnitX, 0, 2);
  grid->addWidget(NewLabel("&Vertical", group, RoundedY), 1, 0);
  grid->addWidget(RoundedY, 1, 1);
  grid->addWidget(RoundedUnitY, 1, 2);
  return group;
}

QWidget* TNodePanel::CreateAnchorGroup(QWidget* Parent, const char* Caption, const char* Prefix,
                                       const char* Hint, QSpinBox*& Horiz, QComboBox*& HorizUnit,
                                       QSpinBox*& Vert, QComboBox*& VertUnit) {
  auto* group = new QGroupBox(QString::fromUtf8(Caption), Parent);
  auto* grid = NewGrid(group);
  const std::string prefix(Prefix);
  // The c_str() pointers of these temporary strings are valid only until the end of each
  // statement, so the callee must copy the name and hint during the call.
  Horiz = NewField((prefix + "Horiz").c_str(), group, (std::string(Hint) + ", along the level").c_str());
  HorizUnit = NewUnitList((prefix + "HorizUnit").c_str(), group);
  Vert = NewField((prefix + "Vert").c_str(), group, (std::string(Hint) + ", across the level").c_str());
  VertUnit = NewUnitList((prefix + "VertUnit").c_str(), group);
  grid->addWidget(NewLabel("X", group), 0, 0);
  grid->addWidget(Horiz, 0, 1);
  grid->addWidget(HorizUnit, 0, 2);
  grid->addWidget(NewLabel("Y", group), 1, 0);
  grid->addWidget(Vert, 1, 1);
  grid->addWidget(VertUnit, 1, 2);
  return group;
}

QWidget* TNodePanel::CreateTextPage() {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(2, 4, 2, 2);
  layout->setSpacing(4);
  layout->addWidget(CreateBorderGroup(content));
  layout->addWidget(CreateFormatGroup(content));
  layout->addWidget(CreatePositionGroup(content));
  FontButton = new QPushButton(QStringLiteral("F&ont..."), content);
  FontButton->setObjectName(QStringLiteral("FontButton"));
  FontButton->setToolTip(QStringLiteral("Font of the text"));
  layout->addWidget(FontButton);
  TextEdit = new QLineEdit(content);
  TextEdit->setObjectName(QStringLiteral("TextEdit"));
  TextEdit->setToolTip(QStringLiteral("Text of the picked node"));
  // The text edit shows the node's text in the startup node font.
  TextEdit->setFont(ToQFont(TNodeFormat::StartupFont()));
  layout->addWidget(TextEdit);
  layout->addStretch(1);
  TextPage = Scrolled(content, "TextPage", this);
  return TextPage;
}

QWidget* TNodePanel::CreateBorderGroup(QWidget* Parent) {
  auto* group = new QGroupBox(QStringLiteral("Text &borders"), Parent);
  auto* grid = NewGrid(group);
  TextTopBorder = NewField("TextTopBorder", group, "Space above the text, in pixels");
  TextLeftBorder = NewField("TextLeftBorder", group, "Space left of the text, in pixels");
  TextRightBorder = NewField("TextRightBorder", group, "Space right of the text, in pixels");
  TextBottomBorder = NewField("TextBottomBorder", group, "Space below the text, in pixels");
  PlaceAround(grid, TextTopBorder, TextLeftBorder, NewTextGlyph(group), TextRightBorder, TextBottomBorder);
  return group;
}

QWidget* TNodePanel::CreateFormatGroup(QWidget* Parent) {
  auto* group = new QGroupBox(QStringLiteral("Fo&rmat"), Parent);
  auto* grid = NewGrid(group);
  WrapCheck = NewCheck("WrapCheck", "&Wrap", group, "Wrap the text at the largest width");
  ClipCheck = NewCheck("ClipCheck", "&Clip", group, "Cut the text off at its borders");
  // Trim turns on the character count in TrimChar beside it; the caption "characters" sits on the
  // row below.
  TrimCheck = NewCheck("TrimCheck", "Tri&m to", group, "Show only the text's first characters");
  TrimChar = NewField("TrimChar", group, "How many characters to show");
  LineSpace = NewField("LineSpace", group, "Line pitch, in percent of a line");
  LineSpaceLabel = NewLabel("&Line space", group, LineSpace);
  LineSpaceLabel->setObjectName(QStringLiteral("LineSpaceLabel"));
  grid->addWidget(WrapCheck, 0, 0);
  grid->addWidget(ClipCheck, 0, 1, 1, 2);
  grid->addWidget(TrimCheck, 1, 0);
  grid->addWidget(TrimChar, 1, 1);
  grid->addWidget(NewLabel("characters", group), 2, 1, 1, 2);
  grid->addWidget(LineSpaceLabel, 3, 0);
  grid->addWidget(LineSpace, 3, 1);
  grid->addWidget(NewLabel("%", group), 3, 2);
  return group;
}

QWidget* TNodePanel::CreatePositionGroup(QWidget* Parent) {
  auto* group = new QGroupBox(QStringLiteral("&Position"), Parent);
  auto* grid = NewGrid(group);
  grid->setSpacing(0);
  // Buttons are created in tag order. Each tag is stored as the dynamic property "tag", readable
  // with property("tag").
  for (int tag = 0; tag < 9; ++tag) {
    auto* button = new QPushButton(QStringLiteral("-"), group);
    button->setObjectName(QString::fromUtf8(PosButtonInfo[tag].Name));
    button->setToolTip(QString::fromUtf8(PosButtonInfo[tag].Hint));
    button->setFlat(true);
    button->setProperty("tag", tag);
    button->setMinimumWidth(48);
    grid->addWidget(button, PosButtonInfo[tag].Row, PosButtonInfo[tag].Column);
    // PosButtons is indexed by the same tag, so PosButtons[i] matches PosButtonInfo[i].
    PosButtons[tag] = button;
  }
  return group;
}

}  // namespace vt
