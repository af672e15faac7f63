/*
 * Builds and runs the main window of the tree drawer: actions, menu, toolbar, a scrolled picture
 * view and the side pages, made in a fixed order in the constructor. Most user signals go through
 * RunCommand, which reports errors and, once the outermost command ends, records any pending
 * change as one undo step. UpdateForm is the central refresh: when FUpdate is set, it pushes the
 * page values into the drawer, has the document draw the tree, and positions the picture at
 * FZoomPercent. ApplyZoom turns the zoom box's text, or a fit choice, into that percentage. An
 * event filter adds Ctrl+wheel zoom, refitting on resize and the deferred opening of a file named
 * on the command line.
 */
#include "app/TreeMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "app/FAbout.h"
#include "app/FLine.h"
#include "app/FShape.h"
#include "app/NodePanel.h"
#include "app/PictureView.h"
#include "app/TreePanel.h"
#include "foundation/Utils.h"
#include "foundation/XUtils.h"
#include "graphics/EmfWriter.h"
#include "graphics/qt/QPainterCanvas.h"
#include "graphics/qt/QtOutputs.h"

namespace vt {

namespace {

// The items that start with a digit also serve as the steps of StepZoom; the item at index 5,
// "100%", is the one picked at start.
const char* const ZoomItems[] = {"500%", "200%", "175%",         "150%",          "125%", "100%",
                                 "75%",  "50%",  "Fit to width", "Fit to height", "Fit"};
// The index order is the order of TTreeOrientation, as TreeDrawerToData and TreeDataToDrawer cast
// between the index and the enum directly.
const char* const OrientationItems[] = {"Top-Down", "Left-Right", "Bottom-Up", "Right-Left"};
// Indexes 0 and 1 both mean bottom-up placement and differ only in AlignTerminals; 2 and 3 mean
// Walker and QP (see TreeDataToDrawer).
const char* const MethodItems[] = {"Distribute", "Align", "Walker", "QP"};

// A small tree in a 16 x 16 frame: node centres and the parent of each
// (-1 for the root), drawn growing from the top.
struct TGlyph {
  // Centres in the 16-unit frame, top-down, before Orient turns them.
  std::vector<QPointF> Nodes;
  // One entry per node, each an index into Nodes; the same length as Nodes.
  std::vector<int> Parents;
};

// Turns a top-down glyph point to orientation 0 to 3: 1 swaps the axes, 2 flips vertically, and 3
// swaps and flips, so the root at (8, 2.5) lands at (13.5, 8) on the right. Any other value leaves
// the point as it is.
QPointF Orient(const QPointF& P, int Orientation) {
  switch (Orientation) {
    case 1:
      return {P.y(), P.x()};
    case 2:
      return {P.x(), 16 - P.y()};
    case 3:
      return {16 - P.y(), P.x()};
    default:
      return P;
  }
}

// Paints at 32 x 32 with a 2x scale, so the 16-unit glyph is drawn at twice the size it is shown
// at (see NewListBox).
QIcon GlyphIcon(const TGlyph& Glyph, int Orientation) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(2, 2);
  p.setPen(QPen(QColor(70, 70, 70), 0.8));
  // Edges first, so that the filled node boxes drawn after them cover the line ends.
  for (std::size_t i = 0; i < Glyph.Nodes.size(); ++i)
    if (Glyph.Parents[i] >= 0)
      p.drawLine(Orient(Glyph.Nodes[i], Orientation),
                 Orient(Glyph.Nodes[static_cast<std::size_t>(Glyph.Parents[i])], Orientation));
  p.setBrush(QColor(70, 120, 200));
  for (std::size_t i = 0; i < Glyph.Nodes.size(); ++i) {
    const QPointF c = Orient(Glyph.Nodes[i], Orientation);
    p.drawRect(QRectF(c.x() - 1.8, c.y() - 1.4, 3.6, 2.8));
  }
  return QIcon(pixmap);
}

// The tree for the window icon and, turned by Orient, for the four orientation items.
const TGlyph TreeGlyph = {{{8, 2.5}, {4, 8}, {12, 8}, {2, 13.5}, {6, 13.5}}, {-1, 0, 0, 1, 1}};
// One glyph per MethodItems entry, in the same order; each hints at how that method places the
// children.
const TGlyph MethodGlyphs[] = {
    {{{8, 2.5}, {4, 8}, {13, 8}, {2, 13.5}, {6, 13.5}}, {-1, 0, 0, 1, 1}},                     // Distribute
    {{{8, 2.5}, {6, 8}, {13, 13.5}, {2, 13.5}, {9, 13.5}}, {-1, 0, 0, 1, 1}},                  // Align
    {{{6.5, 2.5}, {4, 8}, {9, 8}, {2, 13.5}, {6, 13.5}}, {-1, 0, 0, 1, 1}},                    // Walker
    {{{8, 2.5}, {4, 8}, {12, 8}, {1.5, 13.5}, {6.5, 13.5}, {12, 13.5}}, {-1, 0, 0, 1, 1, 2}},  // QP
};

// Two overlapping pages.
QIcon CopyIcon() {
  // Used only when the icon theme has no "edit-copy" icon.
  QPixmap pixmap(40, 40);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.setBrush(QColor(235, 235, 235));
  p.drawRoundedRect(QRectF(5, 4, 20, 25), 2, 2);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(15, 12, 20, 25), 2, 2);
  p.setPen(QPen(QColor(120, 120, 120), 1.5));
  for (int y : {19, 24, 29}) p.drawLine(QPointF(19, y), QPointF(31, y));
  return QIcon(pixmap);
}

// The 32-pixel glyph pixmaps are shown here at 16 x 16.
QComboBox* NewListBox(const char* Name, const char* Hint, QWidget* Parent) {
  auto* box = new QComboBox(Parent);
  box->setObjectName(QString::fromUtf8(Name));
  box->setToolTip(QString::fromUtf8(Hint));
  box->setIconSize(QSize(16, 16));
  return box;
}

// Judged by the last path component only: "out/tree" has none, so SaveToFile appends the extension
// of the filter.
bool HasExtension(const std::string& FN) {
  return std::filesystem::path(FN).has_extension();
}

// Any filter that is not a picture format, the tree document filter included, gives ".vrt".
std::string ExtensionOf(int FilterIndex) {
  switch (FilterIndex) {
    case sfEmf:
      return ".emf";
    case sfBmp:
      return ".bmp";
    case sfPng:
      return ".png";
    case sfSvg:
      return ".svg";
    case sfPdf:
      return ".pdf";
    default:
      return ".vrt";
  }
}

// Gives nullopt for the filters that are not picture formats; SaveToFile then writes a tree
// document unless the name names a format.
std::optional<TPictureFormat> PictureFormatOfFilter(int FilterIndex) {
  switch (FilterIndex) {
    case sfEmf:
      return TPictureFormat::Emf;
    case sfBmp:
      return TPictureFormat::Bmp;
    case sfPng:
      return TPictureFormat::Png;
    case sfSvg:
      return TPictureFormat::Svg;
    case sfPdf:
      return TPictureFormat::Pdf;
    default:
      return std::nullopt;
  }
}

// RAII: FUpdate clear for the scope.
class TUpdateLock {
 public:
  // The destructor restores the old value, not true, so nested locks leave FUpdate clear until the
  // outermost lock ends.
  explicit TUpdateLock(bool& AFlag) : FFlag(AFlag), FOld(AFlag) { FFlag = false; }
  ~TUpdateLock() { FFlag = FOld; }
  TUpdateLock(const TUpdateLock&) = delete;
  TUpdateLock& operator=(const TUpdateLock&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

}  // namespace

TVarnTreeForm::TVarnTreeForm(std::unique_ptr<TDialogs> ADialogs, QWidget* AParent)
    : QMainWindow(AParent),
      FDocument(std::make_unique<TVarnTreeDocument>(&FMeasurer)),
      FDialogs(std::move(ADialogs)) {
  // Without injected dialogs, the window uses Qt dialogs parented to itself.
  if (!FDialogs) FDialogs = std::make_unique<TQtDialogs>(this);
  setObjectName(QStringLiteral("VarnTreeForm"));
  setWindowTitle(QString::fromUtf8(SAppCaption));
  setWindowIcon(GlyphIcon(TreeGlyph, 0));
  // Kept clear while the widgets are built and filled, so their change signals neither redraw nor
  // record a step; UpdateForm does nothing until construction sets it.
  FUpdate = false;
  // The order matters: actions before the menu and toolbar that show them, the picture area before
  // the pages whose splitter takes the scroll area, and handlers last, as DelaySpinFieldTyping
  // hooks every spin box that exists by then.
  CreateActions();
  CreateMenu();
  CreateToolBar();
  CreatePictureArea();
  CreatePages();
  CreateDialogs();
  CreateStatusBar();
  ConnectHandlers();
  // The document has set the default formats and drawer defaults.
  SetTreeFormParameters();
  ConnectUndo();
  FUpdate = true;
  UpdateForm(false, false);
  // The debug page is built and connected but stays hidden.
  MainPageControl->setTabVisible(MainPageControl->indexOf(DebugPage), false);
  // Room also for the node page's line that says what an edit reaches (two
  // lines of text), so that the Graphic page still fits without scrolling.
  const int scopeRoom = 2 * NodePage->ScopeLabel->fontMetrics().lineSpacing() + 6;
  // The menu bar height is added because the size is for the whole window.
  resize(792, 613 + menuBar()->sizeHint().height() + scopeRoom);
  SetUpFiles();
}

TVarnTreeForm::~TVarnTreeForm() {
  // The widgets outlive the document by a little: nothing may reach it
  // while they go.
  FUpdate = false;
  // Cuts every application-wide connection to the window before its parts go.
  disconnect(qApp, nullptr, this, nullptr);
  FUndoStack->disconnect(this);
  // Cleared after disconnecting, so the stack's signals no longer reach the window.
  FUndoStack->clear();
  ScrollBox->removeEventFilter(this);
  ScrollBox->viewport()->removeEventFilter(this);
  // A line edit that loses the focus as the widgets go finishes its editing.
  ZoomBox->lineEdit()->disconnect(this);
  // Each spin box's inner line edit, hooked in DelaySpinFieldTyping, is disconnected, so a late
  // textEdited cannot restart the typing pause.
  for (QAbstractSpinBox* field : findChildren<QAbstractSpinBox*>())
    if (auto* edit = field->findChild<QLineEdit*>()) edit->disconnect(this);
  // These node dimension fields carry the window's event filter for their focus changes (see
  // eventFilter).
  for (QSpinBox* field :
       {NodePage->NodeMinWidth, NodePage->NodeMaxWidth, NodePage->NodeMinHeight, NodePage->NodeMaxHeight})
    field->removeEventFilter(this);
  // The view only borrows the document's metafile, so it lets go of it first.
  DrawImage->SetPicture(nullptr);
}

// ---------------------------------------------------------------------------
// Building the window.

void TVarnTreeForm::CreateActions() {
  // Each action is owned by the window; an empty key sequence leaves it without a shortcut.
  auto action = [this](const char* Name, const char* Caption, QKeySequence Key = {}) {
    auto* a = new QAction(QString::fromUtf8(Caption), this);
    a->setObjectName(QString::fromUtf8(Name));
    a->setShortcut(Key);
    return a;
  };
  OpenItem = action("OpenItem", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O));
  SaveItem = action("SaveItem", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S));
  SaveAsItem = action("SaveAsItem", "Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  ExitItem = action("ExitItem", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q));
  CopyItem = action("CopyItem", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
  AboutItem = action("AboutItem", "&About...");
  // Makes the Undo and Redo items here, so that CreateMenu can add them.
  CreateUndo();
  ZoomInAction = action("ZoomInAction", "Zoom in", QKeySequence(Qt::CTRL | Qt::Key_Plus));
  // Ctrl++ and Ctrl+= both zoom in, so that one key works whether or not plus needs Shift.
  ZoomInAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  ZoomOutAction = action("ZoomOutAction", "Zoom out", QKeySequence(Qt::CTRL | Qt::Key_Minus));
  ZoomResetAction = action("ZoomResetAction", "Zoom 100%", QKeySequence(Qt::CTRL | Qt::Key_0));
  // Added to the window so that their shortcuts work although no menu shows them.
  addActions({ZoomInAction, ZoomOutAction, ZoomResetAction});
  // The toolbar's own buttons: they hide without a picture while the menu
  // items only grey out.
  QStyle* s = style();
  OpenButton = action("OpenButton", "Open");
  OpenButton->setIcon(
      QIcon::fromTheme(QStringLiteral("document-open"), s->standardIcon(QStyle::SP_DialogOpenButton)));
  SaveButton = action("SaveButton", "Save");
  SaveButton->setIcon(
      QIcon::fromTheme(QStringLiteral("document-save"), s->standardIcon(QStyle::SP_DialogSaveButton)));
  CopyButton = action("CopyButton", "Copy");
  CopyButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy"), CopyIcon()));
  // The tooltip is the caption without "&" and "...": "Save &As..." gives "Save As".
  for (QAction* a : {OpenItem, SaveItem, SaveAsItem, CopyItem, OpenButton, SaveButton, CopyButton})
    a->setToolTip(a->text().remove(u'&').remove(QStringLiteral("...")));
}

void TVarnTreeForm::CreateMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  file->addAction(OpenItem);
  file->addAction(SaveItem);
  file->addAction(SaveAsItem);
  file->addSeparator();
  file->addAction(ExitItem);
  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("EditMenu"));
  edit->addAction(UndoItem);
  edit->addAction(RedoItem);
  edit->addSeparator();
  edit->addAction(CopyItem);
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  help->addAction(AboutItem);
}

void TVarnTreeForm::CreateToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Toolbar"));
  bar->setObjectName(QStringLiteral("ToolBar"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(20, 20));
  bar->setFixedHeight(30);
  bar->addAction(OpenButton);
  bar->addAction(SaveButton);
  bar->addAction(CopyButton);

  // Editable, so that any percentage can be typed; the typed text is applied in ZoomBoxExit.
  ZoomBox = NewListBox("ZoomBox", "Zoom", bar);
  ZoomBox->setEditable(true);
  // A typed zoom is applied, not added to the list.
  ZoomBox->setInsertPolicy(QComboBox::NoInsert);
  ZoomBox->setMaxVisibleItems(10);
  for (const char* item : ZoomItems) ZoomBox->addItem(QString::fromUtf8(item));
  // Index and edit text both show 100%, and FAppliedZoomText starts equal to them, so ZoomBoxExit
  // does nothing until the text changes.
  ZoomBox->setCurrentIndex(5);
  ZoomBox->setEditText(QStringLiteral("100%"));
  ZoomBox->setMinimumContentsLength(11);
  FAppliedZoomText = ZoomBox->currentText();

  OrientationBox = NewListBox("OrientationBox", "Orientation", bar);
  for (int i = 0; i < 4; ++i)
    OrientationBox->addItem(GlyphIcon(TreeGlyph, i), QString::fromUtf8(OrientationItems[i]));
  MethodBox = NewListBox("MethodBox", "Placement", bar);
  for (int i = 0; i < 4; ++i)
    MethodBox->addItem(GlyphIcon(MethodGlyphs[i], 0), QString::fromUtf8(MethodItems[i]));
  OrientationBox->setAccessibleName(QStringLiteral("Orientation"));
  MethodBox->setAccessibleName(QStringLiteral("Placement"));

  bar->addSeparator();
  // UpdateControls hides the boxes through these actions, as a toolbar shows or hides its widgets
  // through their actions.
  ZoomBoxAction = bar->addWidget(ZoomBox);
  OrientationBoxAction = bar->addWidget(OrientationBox);
  MethodBoxAction = bar->addWidget(MethodBox);
  ZoomBoxAction->setObjectName(QStringLiteral("ZoomBoxAction"));
  OrientationBoxAction->setObjectName(QStringLiteral("OrientationBoxAction"));
  MethodBoxAction->setObjectName(QStringLiteral("MethodBoxAction"));
}

void TVarnTreeForm::CreatePictureArea() {
  ScrollBox = new QScrollArea(this);
  ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  ScrollBox->setMinimumSize(300, 550);
  ScrollBox->setBackgroundRole(QPalette::Dark);
  ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The host keeps the size PositionImage gives it, and that size sets the scroll range.
  ScrollBox->setWidgetResizable(false);
  // The scroll box is filtered for its resizes, the viewport for Ctrl+wheel zoom.
  ScrollBox->installEventFilter(this);
  ScrollBox->viewport()->installEventFilter(this);
  // The image sits on a host as large as the client area or the image, so
  // that PositionImage places it itself.
  ImageHost = new QWidget;
  ImageHost->setObjectName(QStringLiteral("ImageHost"));
  DrawImage = new TPictureView(FMeasurer, ImageHost);
  // Zero size until the first PositionImage.
  DrawImage->setGeometry(0, 0, 0, 0);
  ScrollBox->setWidget(ImageHost);
}

void TVarnTreeForm::CreatePages() {
  // The picture area takes what the side panel leaves; the user can widen
  // the panel.
  SideSplitter = new QSplitter(Qt::Horizontal, this);
  SideSplitter->setObjectName(QStringLiteral("SideSplitter"));
  SideSplitter->setChildrenCollapsible(false);
  SideSplitter->setHandleWidth(4);
  MainPageControl = new QTabWidget(SideSplitter);
  MainPageControl->setObjectName(QStringLiteral("MainPageControl"));
  // The minimum width stops the splitter from making the side panel narrower than SidePanelWidth.
  MainPageControl->setMinimumWidth(SidePanelWidth);
  TreePage = new TTreePanel(MainPageControl);
  NodePage = new TNodePanel(MainPageControl);
  DebugPage = CreateDebugPage();
  MainPageControl->addTab(TreePage, QStringLiteral("&Tree"));
  MainPageControl->addTab(NodePage, QStringLiteral("&Node"));
  MainPageControl->addTab(DebugPage, QStringLiteral("Debug"));
  SideSplitter->addWidget(ScrollBox);
  SideSplitter->addWidget(MainPageControl);
  SideSplitter->setStretchFactor(0, 1);
  SideSplitter->setStretchFactor(1, 0);
  // Starting sizes from the window width at this point; the stretch factors then give any later
  // growth to the picture area.
  SideSplitter->setSizes({width() - SidePanelWidth, SidePanelWidth});
  setCentralWidget(SideSplitter);
}

QWidget* TVarnTreeForm::CreateDebugPage() {
  auto* page = new QWidget(MainPageControl);
  page->setObjectName(QStringLiteral("DebugPage"));
  auto* layout = new QVBoxLayout(page);
  // Each button runs its action through RunCommand, so its errors are reported like those of any
  // other command.
  auto button = [&](const char* Name, const char* Caption, std::function<void()> Action) {
    auto* b = new QPushButton(QString::fromUtf8(Caption), page);
    b->setObjectName(QString::fromUtf8(Name));
    layout->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, Action] { RunCommand(Action); });
  };
  button("ReDrawButton", "Redraw", [this] { UpdateForm(false, true); });
  button("SampleTreeBtn", "Sample tree", [this] {
    FDocument->CreateSampleTree();
    TreeLoaded();
  });
  button("BalTreeBtn", "Balanced tree", [this] {
    FDocument->CreateBalancedTree();
    TreeLoaded();
  });
  button("RandTreeBtn", "Random tree", [this] {
    FDocument->CreateRandomTree();
    TreeLoaded();
  });
  layout->addStretch(1);
  return page;
}

void TVarnTreeForm::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  // Size, zoom and modified mark in three fixed panels, then the file names in the fourth, which
  // takes the rest of the bar.
  const int widths[4] = {82, 70, 60, 50};
  for (int i = 0; i < 4; ++i) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
    panel->setMinimumWidth(widths[i]);
    panel->setAlignment(i < 3 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    if (i < 3) panel->setFixedWidth(widths[i]);
    bar->addWidget(panel, i < 3 ? 0 : 1);
    StatusPanels[i] = panel;
  }
}

// Wraps a member command in RunCommand, so that its errors are shown and its changes become one
// undo step.
void TVarnTreeForm::Connect(QAction* Action, void (TVarnTreeForm::*Command)()) {
  connect(Action, &QAction::triggered, this,
          [this, Command] { RunCommand([this, Command] { (this->*Command)(); }); });
}

void TVarnTreeForm::ConnectHandlers() {
  Connect(OpenItem, &TVarnTreeForm::OpenClick);
  Connect(OpenButton, &TVarnTreeForm::OpenClick);
  Connect(SaveItem, &TVarnTreeForm::SaveClick);
  Connect(SaveButton, &TVarnTreeForm::SaveClick);
  Connect(SaveAsItem, &TVarnTreeForm::SaveAsClick);
  Connect(CopyItem, &TVarnTreeForm::CopyClick);
  Connect(CopyButton, &TVarnTreeForm::CopyClick);
  Connect(AboutItem, &TVarnTreeForm::AboutClick);
  // Goes straight to close(), so that closeEvent asks about unsaved changes.
  connect(ExitItem, &QAction::triggered, this, &QWidget::close);
  // The directions are those of StepZoom: 1 in, -1 out and 0 for 100%.
  for (auto [zoom, direction] :
       {std::pair{ZoomInAction, 1}, std::pair{ZoomOutAction, -1}, std::pair{ZoomResetAction, 0}})
    connect(zoom, &QAction::triggered, this,
            [this, d = direction] { RunCommand([this, d] { StepZoom(d); }); });

  // activated comes only from a pick in the list, not from the setCurrentIndex of StepZoom.
  connect(ZoomBox, &QComboBox::activated, this, [this] { RunCommand([this] { ZoomBoxClick(); }); });
  // A typed zoom applies on Enter and when the box is left. The keys of the
  // user's keyboard reach the combo box, which hands them to its line edit
  // past any event filter: its signals are where they show.
  connect(ZoomBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    ZoomBox->hidePopup();
    RunCommand([this] { ZoomBoxExit(); });
    // Moving the focus on raises editingFinished, and the Enter raises it too; ZoomBoxExit then
    // finds the text applied and returns early.
    focusNextChild();
  });
  connect(ZoomBox->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { RunCommand([this] { ZoomBoxExit(); }); });
  // This also fires when TreeDrawerToData sets the index, but that runs under WithoutUpdate, so
  // VarnToolClick neither redraws nor notes a step.
  connect(OrientationBox, &QComboBox::currentIndexChanged, this,
          [this] { RunCommand([this] { VarnToolClick(); }); });
  connect(MethodBox, &QComboBox::currentIndexChanged, this,
          [this] { RunCommand([this] { VarnTreeClick(); }); });

  TTreePanel* p = TreePage;
  for (QSpinBox* field : {p->LeftBorder, p->TopBorder, p->RightBorder, p->BottomBorder, p->NodeSep,
                          p->LevelSep, p->MinLevelSep})
    connect(field, &QSpinBox::valueChanged, this, [this] { RunCommand([this] { VarnTreeClick(); }); });
  // The sender is passed on so that StretchChange can correct a value of zero or less.
  for (QSpinBox* field : {p->StretchX, p->StretchY})
    connect(field, &QSpinBox::valueChanged, this,
            [this, field] { RunCommand([this, field] { StretchChange(field); }); });
  for (QCheckBox* check : {p->AlignLevelsCheck, p->AlignParentsCheck, p->MirrorCheck})
    connect(check, &QCheckBox::toggled, this, [this] { RunCommand([this] { VarnTreeClick(); }); });
  connect(p->ColorButton, &QPushButton::clicked, this,
          [this] { RunCommand([this] { ColorButtonClick(); }); });
  ConnectNodeHandlers();
  ConnectPickHandlers();
  DelaySpinFieldTyping();
  // Lists close at once, so none is left painted over a long drawing.
  QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
}

// ---------------------------------------------------------------------------
// Commands and their reporting.

void TVarnTreeForm::RunCommand(const std::function<void()>& Command) {
  // The control whose signal runs the command names its step.
  if (FCommandDepth == 0) FChangeSource = sender();
  // The depth counts nested commands, so that only the outermost command records the step, under
  // the control that started it.
  ++FCommandDepth;
  // A command that changed the document and then failed is still a step:
  // what it changed stays.
  const auto record = qScopeGuard([this] {
    // FChangePending and FChangeModifies are the pending change left while the command ran.
    if (--FCommandDepth == 0 && FChangePending) RecordChange(FChangeSource, {}, FChangeModifies);
  });
  // EAbort is a silent cancel; any other std::exception is shown to the user. In both cases the
  // guard still records the pending change.
  try {
    Command();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    FDialogs->ShowError(UserMessage(e));
  }
}

// Lets Fill set controls without their signals redrawing or recording a step; TUpdateLock restores
// FUpdate even if Fill throws.
void TVarnTreeForm::WithoutUpdate(const std::function<void()>& Fill) {
  TUpdateLock lock(FUpdate);
  Fill();
}

void TVarnTreeForm::OpenCommandLineFile(const std::string& FileName) {
  RunCommand([&] { OpenFileOfKind(FileName); });
}

// The node lists are filled first, so the redraw and the control update see the new tree. Modify
// follows the document's own flag, so a load that left it unmodified records no change.
void TVarnTreeForm::TreeLoaded(bool NewTree) {
  FillNodeBoxes();
  UpdateForm(FDocument->FileModified(), true);
  if (NewTree) ScrollToRoot();
}

void TVarnTreeForm::ScrollToRoot() {
  const TVarnNode* root = HasPicture() ? TreeDrawer().VarnRoot() : nullptr;
  if (!root) return;
  const TRect r = root->NodeRect();
  const double scale = FZoomPercent / 100.0;
  // Node rectangle (100,20)-(140,40) at 150% gives the view point (180, 45), mapped through the
  // host's centring offset. The bars are then set so that this point sits in the middle of the
  // viewport; a scroll bar clamps a value outside its range.
  const QPoint centre =
      DrawImage->mapTo(ScrollBox->widget(), QPoint(RoundHalfEven((r.Left + r.Right) / 2.0 * scale),
                                                   RoundHalfEven((r.Top + r.Bottom) / 2.0 * scale)));
  const QSize view = ScrollBox->viewport()->size();
  ScrollBox->horizontalScrollBar()->setValue(centre.x() - view.width() / 2);
  ScrollBox->verticalScrollBar()->setValue(centre.y() - view.height() / 2);
}

void TVarnTreeForm::OpenClick() {
  // Throws EAbort when the user cancels, which ends the open before the dialog shows.
  CheckFileSave();
  // The dialog starts where the current tree came from.
  TFileDialogRequest request{SOpenTitle,      SOpenFilter, FOpenFilterIndex, FDocument->LoadFileName(),
                             SOpenDefaultExt, FOpenFolder};
  if (!FDialogs->OpenFile(request)) return;
  FOpenFilterIndex = request.FilterIndex;
  const std::string path = ExpandFileName(request.FileName);
  RememberOpenChoice(path);
  // The filter decides what is read: a model for ofModel, otherwise a tree document with its
  // formats, its tree or both, as the two flags say.
  if (FOpenFilterIndex == ofModel)
    FDocument->LoadVarnFile(path);
  else
    FDocument->LoadVarnTreeFile(path, FOpenFilterIndex == ofTreeDocument || FOpenFilterIndex == ofFormatsOnly,
                                FOpenFilterIndex == ofTreeDocument || FOpenFilterIndex == ofTreeOnly);
  // Only a load of formats alone keeps the scroll position; a new tree is scrolled to its root.
  TreeLoaded(FOpenFilterIndex != ofFormatsOnly);
  AddRecentFile(path);
  if (FOpenFilterIndex == ofFormatsOnly) {
    // Formats opened over the tree are a step, and the state the file
    // gave counts as saved.
    RecordChange(nullptr, QString::fromUtf8(SOpenFormatsName));
    FUndoStack->setClean();
  } else {
    // A new tree starts a new undo history.
    ResetUndo();
  }
}

// Throws EAbort to stop the caller, such as an open or the closing of the window, when the user
// cancels or a save does not happen.
void TVarnTreeForm::CheckFileSave() {
  if (!FDocument->FileModified()) return;
  const std::string& saveName = FDocument->SaveFileName();
  const std::string question =
      saveName.empty() ? std::string(SSaveQuestion) : Fmt(SSaveQuestionNamed, saveName);
  switch (FDialogs->Ask(question)) {
    case TAnswer::Cancel:
      throw EAbort();
    case TAnswer::Yes:
      // A save that did not happen (its dialog or the overwrite question
      // cancelled) must not let the changes go.
      if (!SaveFile(false)) throw EAbort();
      break;
    case TAnswer::No:
      break;
  }
}

bool TVarnTreeForm::SaveFile(bool Ask) {
  const std::string& saveName = FDocument->SaveFileName();
  if (!saveName.empty()) return SaveToFile(saveName, Ask);
  // With no save name yet, the loaded name without its extension is offered in the dialog:
  // "/t/holiday.vrn" gives "/t/holiday".
  std::filesystem::path proposed(FDocument->LoadFileName());
  proposed.replace_extension();
  return SaveToFile(proposed.string(), true);
}

bool TVarnTreeForm::SaveToFile(std::string FN, bool Ask) {
  if (!HasPicture()) return false;
  // An empty or blank name always goes through the dialog.
  const bool ChoseInDialog = Ask || Trim(FN).empty();
  if (ChoseInDialog) {
    TFileDialogRequest request{SSaveTitle, SSaveFilter, FSaveFilterIndex, FN, {}, FSaveFolder};
    if (!FDialogs->SaveFile(request)) return false;
    FSaveFilterIndex = request.FilterIndex;
    FN = ExpandFileName(request.FileName);
    // "tree" saved with the PNG filter becomes "tree.png".
    if (!HasExtension(FN)) FN += ExtensionOf(FSaveFilterIndex);
    RememberSaveChoice(FN);
    // Asked about the file that will really be written.
    if (std::filesystem::exists(FN) && FDialogs->Ask(Fmt(SOverwriteQuestion, FN)) != TAnswer::Yes)
      return false;
  } else if (!HasExtension(FN)) {
    // Without a dialog, the filter chosen last gives the extension.
    FN += ExtensionOf(FSaveFilterIndex);
  }
  // A name that tells an offered format is written in it; any other name in
  // the format of the filter.
  std::optional<TPictureFormat> format = PictureFormatOfFileName(FN);
  // A name whose extension is no known format is written in the filter's format when chosen in the
  // dialog, or in the format it was last written in if it is that same name. Otherwise it is
  // written as a tree document.
  if (!format && !IsTreeDocumentName(FN)) {
    if (ChoseInDialog)
      format = PictureFormatOfFilter(FSaveFilterIndex);
    else if (FN == FPictureSaveName)
      format = FPictureSaveFormat;
  }
  // A picture write makes the picture the save target and clears the modified mark. Pictures do
  // not go into the recent files, as the window cannot open them.
  if (format) {
    TQtPictureWriter().Save(*FDocument->MetaFile(), FMeasurer, FN, *format);
    FDocument->SetSaveFileName(FN);
    FDocument->SetFileModified(false);
    FPictureSaveName = FN;
    FPictureSaveFormat = *format;
  } else {
    FDocument->SaveTreeDocument(FN);
    AddRecentFile(FN);
  }
  FEditSource = nullptr;
  // Marks the current undo step as the saved state.
  FUndoStack->setClean();
  UpdateForm(false, true);
  statusBar()->showMessage(
      QString::fromStdString(Fmt(SStatusSaved, std::filesystem::path(FN).filename().string())),
      StatusMessageMilliseconds);
  return true;
}

void TVarnTreeForm::CopyClick() {
  if (!HasPicture()) return;
  const TMetafile& picture = *FDocument->MetaFile();
  auto data = std::make_unique<QMimeData>();
  // The bitmap is at the current zoom; the SVG and EMF copies are made from the picture alone,
  // without a zoom.
  data->setImageData(RenderImage(picture, FMeasurer, FZoomPercent));
  data->setData(QStringLiteral("image/svg+xml"), SvgBytes(picture, FMeasurer));
  // The metafile too, for programs that take it by its MIME type.
  const std::vector<std::uint8_t> emf = EmfBytes(picture, FMeasurer);
  data->setData(QStringLiteral("image/x-emf"),
                QByteArray(reinterpret_cast<const char*>(emf.data()), static_cast<qsizetype>(emf.size())));
  // The clipboard takes ownership of the MIME data.
  QGuiApplication::clipboard()->setMimeData(data.release());
}

void TVarnTreeForm::closeEvent(QCloseEvent* Event) {
  try {
    CheckFileSave();
    Event->accept();
    // The window state is saved only when the close goes ahead.
    SaveWindowState();
  } catch (const EAbort&) {
    Event->ignore();
  } catch (const std::exception& e) {
    // A failed save keeps the window open; say why.
    FDialogs->ShowError(UserMessage(e));
    Event->ignore();
  }
}

// ---------------------------------------------------------------------------
// Refresh.

void TVarnTreeForm::DelaySpinFieldTyping() {
  // With keyboard tracking off, a spin box sends valueChanged only on Enter or when it loses the
  // focus. The timer also applies typed text after a pause, so a typed value takes effect without
  // leaving the field, but not at every keystroke.
  FTypingPause = new QTimer(this);
  FTypingPause->setSingleShot(true);
  FTypingPause->setInterval(TypingPauseMilliseconds);
  connect(FTypingPause, &QTimer::timeout, this, [this] {
    // interpretText makes the field take its text, which sends valueChanged if the value changed.
    if (FTypedField) FTypedField->interpretText();
  });
  // Every spin box existing at this point; later ones are not hooked.
  for (QAbstractSpinBox* field : findChildren<QAbstractSpinBox*>()) {
    field->setKeyboardTracking(false);
    connect(field->findChild<QLineEdit*>(), &QLineEdit::textEdited, this, [this, field] {
      FTypedField = field;
      FTypingPause->start();
    });
  }
}

void TVarnTreeForm::DrawTree() {
  // A drawing that takes a while shows a busy cursor and says so, with any
  // list that started it closed and the window painted first.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  // The drawing counts as slow when the previous one took at least SlowDrawMilliseconds, or when
  // it uses QP placement and the node list holds at least SlowQPNodes items.
  const bool slow = FLastDrawMilliseconds >= SlowDrawMilliseconds ||
                    (TreeDrawer().DrawMethod() == dmQP && NodePage->NodesBox->count() >= SlowQPNodes);
  if (slow) {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
    StatusPanels[3]->setText(QString::fromUtf8(SStatusDrawing));
    // The window system's repaints of what the list covered, but no input
    // and no typing pause, which would start another drawing.
    if (FTypingPause) FTypingPause->stop();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
  }
  QElapsedTimer clock;
  clock.start();
  // Records the time even when the drawing throws, so a failed slow drawing still marks the next
  // one as slow.
  const auto measure = qScopeGuard([this, &clock] { FLastDrawMilliseconds = clock.elapsed(); });
  ++FDrawingCount;
  // The view holds no picture while the document draws again, so nothing paints from the metafile
  // being rebuilt. On failure it gets the metafile back, and the error passes on.
  DrawImage->SetPicture(nullptr);
  try {
    FDocument->DrawTree();
  } catch (...) {
    DrawImage->SetPicture(FDocument->MetaFile());
    throw;
  }
  DrawImage->SetPicture(FDocument->MetaFile());
}

// Does nothing while FUpdate is clear, so control changes made while filling the pages are
// ignored.
void TVarnTreeForm::UpdateForm(bool Modify, bool Redraw) {
  if (!FUpdate) return;
  // The modified mark is set before drawing, so it stays even if the drawing fails.
  if (Modify) FDocument->SetFileModified(true);
  // A change is a step once drawn, also when the drawing failed: what it
  // changed stays.
  const auto note = qScopeGuard([this, Modify] {
    if (Modify) NoteChange(true);
  });
  try {
    if (Redraw) {
      // The page values reach the drawer before each drawing, so the drawing always reflects the
      // controls.
      SetTreeDrawerParameters();
      DrawTree();
      PositionImage();
      // The fit zoom follows the size just drawn; the picture area paints at
      // any zoom, so it need not be drawn again.
      if (FitInForce()) {
        ApplyZoom();
        PositionImage();
      }
    }
  } catch (...) {
    // The controls are refreshed also on failure, so they match a tree left without a picture; the
    // error then reaches RunCommand.
    UpdateControls();
    throw;
  }
  UpdateControls();
}

void TVarnTreeForm::UpdateControls() {
  const bool p = HasPicture();
  // A tree whose placement failed keeps the controls that can mend it (the
  // method, a separation); only saving and copying need the picture.
  const bool editable = p || FDocument->VarnRoot() != nullptr;
  for (QAction* a : {SaveItem, SaveAsItem, CopyItem}) a->setEnabled(p);
  for (QAction* a : {SaveButton, CopyButton}) a->setVisible(p);
  for (QAction* a : {ZoomBoxAction, OrientationBoxAction, MethodBoxAction}) a->setVisible(editable);
  MainPageControl->setTabVisible(MainPageControl->indexOf(TreePage), editable);
  MainPageControl->setTabVisible(MainPageControl->indexOf(NodePage), editable);
  if (p) {
    const TVarnTreeDrawer& drawer = TreeDrawer();
    StatusPanels[0]->setText(QString::fromStdString(Fmt(SStatusSize, drawer.BoxWidth(), drawer.BoxHeight())));
    StatusPanels[1]->setText(QString::fromStdString(Fmt(SStatusZoom, FZoomPercent)));
    StatusPanels[2]->setText(FDocument->FileModified() ? QString::fromUtf8(SStatusModified) : QString());
    const std::string& save = FDocument->SaveFileName();
    const std::string& load = FDocument->LoadFileName();
    // Unsaved: the loaded name in the SStatusLoaded form. Saved over the loaded file: that name
    // alone. Otherwise both names.
    std::string files;
    if (save.empty())
      files = Fmt(SStatusLoaded, load);
    else if (save == load)
      files = save;
    else
      files = Fmt(SStatusSavedLoaded, save, load);
    StatusPanels[3]->setText(QString::fromStdString(files));
  } else {
    // Only the size, zoom and modified panels are cleared; the file panel keeps its text.
    for (int i = 0; i < 3; ++i) StatusPanels[i]->clear();
  }
  UpdateNodeControls();
  UpdateScopeLabel();
}

// ---------------------------------------------------------------------------
// Zoom.

bool TVarnTreeForm::FitInForce() const {
  // Fitting is in force only while a fit item is picked and the text still holds SFitTag, so
  // typing over a fit item's text ends fitting.
  const int index = ZoomBox->currentIndex();
  return ZoomBox->currentText().contains(QString::fromUtf8(SFitTag)) && index >= ZoomFitWidth &&
         index <= ZoomFit;
}

bool TVarnTreeForm::ApplyZoom() {
  const QString text = ZoomBox->currentText();
  const int index = ZoomBox->currentIndex();
  const bool fit = FitInForce();
  int zoom = FZoomPercent;
  if (fit) {
    // The viewport size when no scroll bars are shown; the scroll bar extent is then taken off the
    // fitted side only where the other side overflows.
    const QSize client = ScrollBox->maximumViewportSize();
    const int bar = ScrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBox);
    const int boxWidth = HasPicture() ? TreeDrawer().BoxWidth() : 0;
    const int boxHeight = HasPicture() ? TreeDrawer().BoxHeight() : 0;
    // A box without width or height cannot be fitted in that direction.
    const long long byWidth = boxWidth > 0 ? client.width() * 100LL / boxWidth : -1;
    const long long byHeight = boxHeight > 0 ? client.height() * 100LL / boxHeight : -1;
    // Fitted to one side, the picture may overflow the other, whose scroll
    // bar then takes its room from the fitted side. Fitted to both, it
    // overflows neither.
    const auto zoomed = [this](long long Zoom) {
      return TPictureView::ZoomedSize(*FDocument->MetaFile(),
                                      static_cast<int>(std::min<long long>(Zoom, 100000)));
    };
    // Client 600 x 500, box 1200 x 400, bar 16: byWidth 50 and byHeight 125. Fit gives 50. Fit to
    // height first gives 125, but the width of 1500 overflows 600, so it becomes (500 - 16) * 100
    // / 400 = 121.
    long long fitted = -1;
    if (index == ZoomFitWidth) {
      fitted = byWidth;
      if (fitted >= 0 && zoomed(fitted).height() > client.height())
        fitted = std::max(client.width() - bar, 0) * 100LL / boxWidth;
    } else if (index == ZoomFitHeight) {
      fitted = byHeight;
      if (fitted >= 0 && zoomed(fitted).width() > client.width())
        fitted = std::max(client.height() - bar, 0) * 100LL / boxHeight;
    } else if (byWidth >= 0 && byHeight >= 0) {
      // Fitted to both sides, the smaller zoom keeps the whole picture in view.
      fitted = std::min(byWidth, byHeight);
    } else {
      // With one side of zero size, the other side decides; with both of zero size, -1 leaves the
      // zoom as it was.
      fitted = std::max(byWidth, byHeight);
    }
    if (fitted >= 0) zoom = static_cast<int>(std::min<long long>(fitted, 100000));
  } else {
    // "150 %" gives 150. ZoomBoxExit catches EConvertError around this call for text that is no
    // number.
    std::string digits = Trim(text.toStdString());
    std::erase(digits, '%');
    zoom = StrToInt(digits);
  }
  // A zoom of zero or less becomes 1%.
  FZoomPercent = std::max(zoom, 1);
  // Remembered so that ZoomBoxExit can tell whether the text changed since it was applied.
  FAppliedZoomText = text;
  return fit;
}

void TVarnTreeForm::ZoomBoxClick() {
  // Without a picture there is nothing to zoom, and the pick waits in the box until a picture
  // exists.
  if (!HasPicture()) return;
  ApplyZoom();
  UpdateForm(false, true);
}

void TVarnTreeForm::ZoomBoxExit() {
  // Enter and the loss of focus both arrive here; the second finds the text applied.
  if (ZoomBox->currentText() == FAppliedZoomText) return;
  try {
    ApplyZoom();
  } catch (const EConvertError&) {
    // Reported once; the box shows the zoom in force again.
    ZoomBox->setEditText(QString::fromStdString(Fmt(SZoomText, FZoomPercent)));
    // The restored text counts as applied, so the loss of focus that follows does not report the
    // error again.
    FAppliedZoomText = ZoomBox->currentText();
    throw;
  }
  UpdateForm(false, true);
}

void TVarnTreeForm::OpenWhenShown(const std::string& FileName) {
  // The file opens on the first exposure of the window, so that it opens into a window already
  // shown.
  FFileWhenShown = FileName;
  winId();  // the window's handle, to hear of its exposure
  windowHandle()->installEventFilter(this);
}

void TVarnTreeForm::StepZoom(int Direction) {
  if (!HasPicture()) return;
  // The percentages of the zoom list, from the smallest.
  static const std::vector<int> Steps = [] {
    std::vector<int> steps;
    for (const char* item : ZoomItems)
      if (std::isdigit(static_cast<unsigned char>(item[0]))) steps.push_back(std::atoi(item));
    std::sort(steps.begin(), steps.end());
    return steps;
  }();
  // Direction 0 resets to 100%.
  int zoom = 100;
  if (Direction > 0) {
    const auto next = std::upper_bound(Steps.begin(), Steps.end(), FZoomPercent);
    // Steps are 50, 75, 100, 125, 150, 175, 200 and 500. From 130 up gives 150. Past the last
    // step, each step adds a quarter: 500 gives 625, capped at 100000.
    zoom = next != Steps.end() ? *next : std::min(FZoomPercent + std::max(FZoomPercent / 4, 1), 100000);
  } else if (Direction < 0) {
    const auto next = std::lower_bound(Steps.begin(), Steps.end(), FZoomPercent);
    // From 130 down gives 125. Below 50, each step takes off a fifth: 50 gives 40, and never less
    // than 1.
    zoom = next != Steps.begin() ? *(next - 1) : std::max(FZoomPercent - FZoomPercent / 5, 1);
  }
  const QString text = QString::fromStdString(Fmt(SZoomText, zoom));
  // A zoom off the list, such as 625, gives index -1, so no fit item stays picked and FitInForce
  // is false.
  ZoomBox->setCurrentIndex(ZoomBox->findText(text));
  ZoomBox->setEditText(text);
  ApplyZoom();
  UpdateForm(false, true);
}

bool TVarnTreeForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::ShortcutOverride) {
    // Left to the window's shortcuts: the steps of the whole document.
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y))
      return true;
  }
  if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(Event);
    // Ctrl+wheel is taken even with no vertical delta, so that the area never scrolls while Ctrl
    // is held.
    if (wheel->modifiers() & Qt::ControlModifier) {
      if (const int delta = wheel->angleDelta().y(); delta != 0)
        RunCommand([this, delta] { StepZoom(delta > 0 ? 1 : -1); });
      return true;
    }
  }
  // Runs once: the filter is removed, and std::exchange empties the name. The zero timer opens the
  // file after this event is handled.
  if (Watched == windowHandle() && Event->type() == QEvent::Expose && windowHandle()->isExposed() &&
      !FFileWhenShown.empty()) {
    windowHandle()->removeEventFilter(this);
    QTimer::singleShot(0, this,
                       [this, file = std::exchange(FFileWhenShown, {})] { OpenCommandLineFile(file); });
  }
  if (Watched == ScrollBox && Event->type() == QEvent::Resize) {
    // A fitted picture keeps fitting the area it is shown in; the picture
    // area paints at any zoom, so nothing is drawn again.
    if (FitInForce() && HasPicture()) {
      ApplyZoom();
      UpdateControls();
    }
    PositionImage();
  }
  // DimSlot picks out the node dimension fields; their focus changes start and end the editing of
  // a dimension. All events still reach the base filter.
  if (const int slot = DimSlot(qobject_cast<QSpinBox*>(Watched)); slot >= 0) {
    auto* field = static_cast<QSpinBox*>(Watched);
    if (Event->type() == QEvent::FocusIn)
      NodeDimEnter(field);
    else if (Event->type() == QEvent::FocusOut)
      NodeDimExit(field);
  }
  return QMainWindow::eventFilter(Watched, Event);
}

// Example: viewport at most 600 x 500, bar 16, image 590 x 700. The image needs a vertical bar,
// and then 590 > 584 needs a horizontal one, so the client is 584 x 484. The host becomes 590 x
// 700 with the image at (0, 0). An image of 400 x 300 needs no bars and sits at (100, 100).
void TVarnTreeForm::PositionImage() {
  const QSize image =
      HasPicture() ? TPictureView::ZoomedSize(*FDocument->MetaFile(), FZoomPercent) : QSize(0, 0);
  // The client area is what the scroll bars that the image needs leave.
  const QSize most = ScrollBox->maximumViewportSize();
  const int bar = ScrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBox);
  // One bar can make the other needed, as it narrows the area; each is checked against the room
  // the other leaves.
  bool across = image.width() > most.width(), down = image.height() > most.height();
  if (across && !down) down = image.height() > most.height() - bar;
  if (down && !across) across = image.width() > most.width() - bar;
  const QSize client(most.width() - (down ? bar : 0), most.height() - (across ? bar : 0));
  // A smaller image is centred, a larger one starts at the top-left corner
  // of the scrolled area (the scroll area subtracts the scroll position).
  ImageHost->resize(std::max(image.width(), client.width()), std::max(image.height(), client.height()));
  const int left = image.width() < client.width() ? (client.width() - image.width()) / 2 : 0;
  const int top = image.height() < client.height() ? (client.height() - image.height()) / 2 : 0;
  DrawImage->setGeometry(left, top, image.width(), image.height());
  DrawImage->update();
}

void TVarnTreeForm::resizeEvent(QResizeEvent* Event) {
  QMainWindow::resizeEvent(Event);
  PositionImage();
}

// ---------------------------------------------------------------------------
// Tree parameters.

void TVarnTreeForm::SetTreeFormParameters() {
  WithoutUpdate([this] { TreeDrawerToData(TreeDrawer()); });
}

void TVarnTreeForm::TreeDrawerToData(const TVarnTreeDrawer& ADrawer) {
  TTreePanel& p = *TreePage;
  // The drawer keeps stretches as factors and the page shows percents: 1.5 shows as 150.
  p.StretchX->setValue(RoundHalfEven(ADrawer.XStretch() * 100));
  p.StretchY->setValue(RoundHalfEven(ADrawer.YStretch() * 100));
  p.TopBorder->setValue(ADrawer.Border().Top);
  p.BottomBorder->setValue(ADrawer.Border().Bottom);
  p.LeftBorder->setValue(ADrawer.Border().Left);
  p.RightBorder->setValue(ADrawer.Border().Right);
  p.NodeSep->setValue(RoundHalfEven(ADrawer.NodeSeparation()));
  p.LevelSep->setValue(RoundHalfEven(ADrawer.LevelSeparation()));
  p.MinLevelSep->setValue(RoundHalfEven(ADrawer.MinLevelSeparation()));
  OrientationBox->setCurrentIndex(static_cast<int>(ADrawer.Orientation()));
  // The index is the enum value plus one, with bottom-up without aligned terminals as item 0.
  // TreeDataToDrawer maps items 1 to 3 back to bottom-up, Walker and QP, so the enum must keep
  // that order.
  int method = static_cast<int>(ADrawer.DrawMethod()) + 1;
  if (ADrawer.DrawMethod() == TTreeDrawMethod::dmBottomUp && !ADrawer.AlignTerminals()) method = 0;
  MethodBox->setCurrentIndex(method);
  p.MirrorCheck->setChecked(ADrawer.XMirror());
  p.AlignLevelsCheck->setChecked(ADrawer.AlignLevels());
  p.AlignParentsCheck->setChecked(ADrawer.AlignParents() == TTreeAlignParents::apSubtree);
}

void TVarnTreeForm::TreeDataToDrawer(TVarnTreeDrawer& ADrawer) {
  TTreePanel& p = *TreePage;
  // Through the setter, so the drawer always counts as changed; the right
  // value follows below.
  ADrawer.SetAlignParents(ADrawer.AlignParents() == TTreeAlignParents::apSubtree
                              ? TTreeAlignParents::apDescendants
                              : TTreeAlignParents::apSubtree);
  // Percents back to factors: 150 gives 1.5.
  ADrawer.SetXStretch(p.StretchX->value() / 100.0);
  ADrawer.SetYStretch(p.StretchY->value() / 100.0);
  ADrawer.SetBorder(
      TRect(p.LeftBorder->value(), p.TopBorder->value(), p.RightBorder->value(), p.BottomBorder->value()));
  ADrawer.SetNodeSeparation(p.NodeSep->value());
  ADrawer.SetLevelSeparation(p.LevelSep->value());
  ADrawer.SetMinLevelSeparation(p.MinLevelSep->value());
  // With no item picked (-1), the orientation stays as it was.
  if (OrientationBox->currentIndex() >= 0)
    ADrawer.SetOrientation(static_cast<TTreeOrientation>(OrientationBox->currentIndex()));
  ADrawer.SetXMirror(p.MirrorCheck->isChecked());
  ADrawer.SetAlignLevels(p.AlignLevelsCheck->isChecked());
  ADrawer.SetAlignParents(p.AlignParentsCheck->isChecked() ? TTreeAlignParents::apSubtree
                                                           : TTreeAlignParents::apDescendants);
  switch (MethodBox->currentIndex()) {
    case 0:
      ADrawer.SetDrawMethod(TTreeDrawMethod::dmBottomUp);
      ADrawer.SetAlignTerminals(false);
      break;
    case 1:
      ADrawer.SetDrawMethod(TTreeDrawMethod::dmBottomUp);
      ADrawer.SetAlignTerminals(true);
      break;
    case 2:
      ADrawer.SetDrawMethod(TTreeDrawMethod::dmWalker);
      ADrawer.SetAlignTerminals(false);
      break;
    case 3:
      ADrawer.SetDrawMethod(TTreeDrawMethod::dmQP);
      ADrawer.SetAlignTerminals(false);
      break;
    // With no item picked, the method and terminal alignment stay as they were.
    default:
      break;
  }
}

void TVarnTreeForm::VarnToolClick() {
  UpdateForm(false, true);
  // Notes a step only while updates are on, so setting the box from the drawer records nothing.
  if (FUpdate) NoteChange(false);
}

void TVarnTreeForm::StretchChange(QSpinBox* Sender) {
  if (!FUpdate || (Sender != TreePage->StretchX && Sender != TreePage->StretchY)) return;
  // A value of zero or less becomes 2 with updates off, so the correction itself starts no redraw;
  // VarnTreeClick then redraws once.
  if (Sender->value() <= 0) WithoutUpdate([Sender] { Sender->setValue(2); });
  VarnTreeClick();
}

void TVarnTreeForm::ColorButtonClick() {
  TColor color = FDocument->BackgroundColor();
  // A cancelled color dialog changes nothing.
  if (!FDialogs->ChooseColor(color)) return;
  FDocument->SetBackgroundColor(color);
  UpdateForm(true, true);
}

}  // namespace vt

namespace vt {

int RunVarnTreeWindow(int argc, char** argv, const std::string& FileName) {
  // No X11 or Wayland display and no platform chosen: the window cannot start, so the message goes
  // to stderr and the exit code is 1 before QApplication is made.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fputs(SNoDisplay, stderr);
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(SAppCaption));
  TVarnTreeForm form;
  form.show();
  // The file opens once the window is exposed (see OpenWhenShown).
  if (!FileName.empty()) form.OpenWhenShown(FileName);
  return application.exec();
}

}  // namespace vt
