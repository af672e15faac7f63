/*
 * Builds the tree-parameter page as a column of four group boxes and a background colour button,
 * and supplies the small widget factories those groups use. The constructor calls one Create…Group
 * method per box, in display order. Each method makes its fields with NewIntegerField or NewCheck,
 * stores them in the public members and lays them out. Every field's object name equals its member
 * name. Groups are children of the panel and fields are children of their group, so Qt's parent
 * ownership deletes them all with the panel.
 */
#include "app/TreePanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace vt {

namespace {

// The small picture the stretch and border fields stand around.
QLabel* NewTreeGlyph(QWidget* Parent) {
  // The frame is drawn at half-pixel coordinates so its 1-pixel antialiased lines fall on whole
  // pixels instead of blurring over two; 0.5 + 55 puts the right edge at 55.5, just inside the
  // 56-pixel width.
  QPixmap pixmap(56, 40);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.drawRect(QRectF(0.5, 0.5, 55, 39));
  p.setBrush(QColor(255, 255, 210));
  const QRectF root(22, 6, 12, 8), left(8, 26, 12, 8), right(36, 26, 12, 8);
  // The edges run from the root box's bottom centre (22+6, 6+8) = (28,14) to each child's top
  // centre, (8+6, 26) and (36+6, 26). They are drawn before the filled boxes so that the boxes
  // cover the line ends.
  p.drawLine(QPointF(28, 14), QPointF(14, 26));
  p.drawLine(QPointF(28, 14), QPointF(42, 26));
  for (const QRectF& r : {root, left, right}) p.drawRect(r);
  // Painting is ended before the pixmap is handed to the label, so no painter is still active on
  // it.
  p.end();
  return NewPictureLabel(pixmap, Parent);
}

}  // namespace

QSpinBox* NewIntegerField(const char* Name, QWidget* Parent, const char* Hint) {
  auto* field = new QSpinBox(Parent);
  field->setObjectName(QString::fromUtf8(Name));
  if (Hint) field->setToolTip(QString::fromUtf8(Hint));
  // The full int range means no value set from outside is clamped, as it would be by QSpinBox's
  // default range of 0 to 99; negative borders, for example, show as they are.
  field->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  field->setAlignment(Qt::AlignRight);
  field->setMinimumWidth(60);
  return field;
}

QCheckBox* NewCheck(const char* Name, const char* Caption, QWidget* Parent, const char* Hint) {
  auto* check = new QCheckBox(QString::fromUtf8(Caption), Parent);
  check->setObjectName(QString::fromUtf8(Name));
  if (Hint) check->setToolTip(QString::fromUtf8(Hint));
  return check;
}

QLabel* NewPictureLabel(const QPixmap& Picture, QWidget* Parent) {
  auto* label = new QLabel(Parent);
  label->setPixmap(Picture);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

void PlaceAround(QGridLayout* Grid, QWidget* Top, QWidget* Left, QWidget* Centre, QWidget* Right,
                 QWidget* Bottom) {
  // A 3×3 grid with the centre cell at row 1, column 1. The four corner cells stay empty, so each
  // field touches the picture along one side only.
  Grid->addWidget(Top, 0, 1);
  Grid->addWidget(Left, 1, 0);
  Grid->addWidget(Centre, 1, 1);
  Grid->addWidget(Right, 1, 2);
  Grid->addWidget(Bottom, 2, 1);
}

TTreePanel::TTreePanel(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("TreePage"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CreateStretchGroup());
  layout->addWidget(CreateBorderGroup());
  layout->addWidget(CreateSeparationGroup());
  layout->addWidget(CreatePlacementGroup());
  ColorButton = new QPushButton(QStringLiteral("Background &color..."), this);
  ColorButton->setObjectName(QStringLiteral("ColorButton"));
  ColorButton->setToolTip(QStringLiteral("Colour of the picture's background"));
  layout->addWidget(ColorButton);
  // The stretch takes the leftover height, so the groups stay packed at the top of the page.
  layout->addStretch(1);
}

QWidget* TTreePanel::CreateStretchGroup() {
  auto* group = new QGroupBox(QStringLiteral("Stretch"), this);
  auto* grid = new QGridLayout(group);
  StretchX = NewIntegerField("StretchX", group, "Stretch along the levels, in percent");
  StretchY = NewIntegerField("StretchY", group, "Stretch between the levels, in percent");
  StretchX->setSuffix(QStringLiteral(" %"));
  StretchY->setSuffix(QStringLiteral(" %"));
  // StretchX goes above the glyph and StretchY to its left, in the grid positions PlaceAround uses
  // for Top and Left.
  grid->addWidget(StretchX, 0, 1);
  grid->addWidget(StretchY, 1, 0);
  // A widget has a single place in a layout, so each group builds its own glyph label.
  grid->addWidget(NewTreeGlyph(group), 1, 1);
  return group;
}

QWidget* TTreePanel::CreateBorderGroup() {
  auto* group = new QGroupBox(QStringLiteral("Picture borders"), this);
  auto* grid = new QGridLayout(group);
  LeftBorder = NewIntegerField("LeftBorder", group, "Space left of the tree, in pixels");
  TopBorder = NewIntegerField("TopBorder", group, "Space above the tree, in pixels");
  RightBorder = NewIntegerField("RightBorder", group, "Space right of the tree, in pixels");
  BottomBorder = NewIntegerField("BottomBorder", group, "Space below the tree, in pixels");
  PlaceAround(grid, TopBorder, LeftBorder, NewTreeGlyph(group), RightBorder, BottomBorder);
  return group;
}

QWidget* TTreePanel::CreateSeparationGroup() {
  auto* group = new QGroupBox(QStringLiteral("Separation"), this);
  auto* form = new QFormLayout(group);
  NodeSep = NewIntegerField("NodeSep", group, "Space between neighbouring nodes of a level");
  LevelSep = NewIntegerField("LevelSep", group, "Distance from one level to the next");
  MinLevelSep = NewIntegerField("MinLevelSep", group, "Smallest gap between the nodes of two levels");
  // addRow with a text makes a label whose buddy is the field, so the &-marked letter, for example
  // Alt+O, moves the focus to NodeSep.
  form->addRow(QStringLiteral("N&ode"), NodeSep);
  form->addRow(QStringLiteral("&Level"), LevelSep);
  form->addRow(QStringLiteral("&Min. level"), MinLevelSep);
  AlignLevelsCheck =
      NewCheck("AlignLevelsCheck", "Appl&y Min.level", group, "Keep levels at least min. level apart");
  // A row with no label makes the check box span both columns of the form.
  form->addRow(AlignLevelsCheck);
  return group;
}

QWidget* TTreePanel::CreatePlacementGroup() {
  auto* group = new QGroupBox(QStringLiteral("Placement"), this);
  auto* box = new QVBoxLayout(group);
  AlignParentsCheck =
      NewCheck("AlignParentsCheck", "Align &parents", group, "Centre parents over their whole subtree");
  MirrorCheck = NewCheck("MirrorCheck", "Mir&ror", group, "Mirror the tree along the levels");
  box->addWidget(AlignParentsCheck);
  box->addWidget(MirrorCheck);
  return group;
}

}  // namespace vt
