// Picking nodes in the picture: clicks in every orientation and zoom, the
// outline of the picked node that stays out of every output, the context
// menu, the double click and the tooltips of nodes whose text is cut short.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "Mnemonics.h"
#include "WindowFixture.h"
#include "app/NodePanel.h"
#include "app/PictureView.h"
#include "picture/VarnNode.h"

namespace vt {
namespace {

class PickTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Form->show();
  }
  TPictureView* View() { return Find<TPictureView>("DrawImage"); }
  QComboBox* NodesBox() { return Find<QComboBox>("NodesBox"); }
  QComboBox* ClassesBox() { return Find<QComboBox>("ClassesBox"); }
  QTabWidget* Pages() { return Find<QTabWidget>("MainPageControl"); }
  TVarnNode* NodeOf(const char* Caption) {
    const int index = NodesBox()->findText(QString::fromUtf8(Caption));
    EXPECT_GE(index, Form->ClassesCount()) << Caption;
    return index < 0 ? nullptr
                     : static_cast<TVarnNode*>(NodesBox()->itemData(index, ItemDataRole).value<void*>());
  }
  std::vector<TVarnNode*> Nodes() {
    std::vector<TVarnNode*> nodes;
    for (int i = Form->ClassesCount(); i < NodesBox()->count(); ++i)
      nodes.push_back(static_cast<TVarnNode*>(NodesBox()->itemData(i, ItemDataRole).value<void*>()));
    return nodes;
  }
  // The widget point that shows picture point P, worked out from the zoom
  // alone.
  QPoint Shown(const TPoint& P) {
    const double scale = Form->ZoomPercent() / 100.0;
    return QPoint(static_cast<int>(std::lround(P.X * scale)), static_cast<int>(std::lround(P.Y * scale)));
  }
  static TPoint Centre(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
  void ClickAt(const TPoint& P, Qt::MouseButton Button = Qt::LeftButton) {
    QTest::mouseClick(View(), Button, {}, Shown(P));
  }
  // What the window system sends for a double click: a click, then the
  // second press as a double click.
  void DoubleClickAt(const TPoint& P) {
    QTest::mouseClick(View(), Qt::LeftButton, {}, Shown(P));
    QTest::mouseDClick(View(), Qt::LeftButton, {}, Shown(P));
    QTest::mouseRelease(View(), Qt::LeftButton, {}, Shown(P));
  }
  void RightClickAt(const TPoint& P) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, Shown(P), View()->mapToGlobal(Shown(P)));
    QApplication::sendEvent(View(), &event);
  }
  QMenu* Menu() { return Find<QMenu>("PictureMenu"); }
  std::vector<std::string> VisibleEntries() {
    std::vector<std::string> entries;
    for (QAction* a : Menu()->actions())
      if (a->isVisible() && !a->isSeparator()) entries.push_back(a->objectName().toStdString());
    return entries;
  }
  static std::string Bytes(const std::string& FN) {
    std::ifstream in(FN, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// A click at the middle of each node's rectangle picks that node and shows
// the Node page; a click on the background lets it go ("all" again). In
// every orientation, mirrored or not, with borders, at 25 % and 200 %.
TEST_F(PickTest, AClickPicksTheNodeUnderItInEveryOrientationAndZoom) {
  OpenBicycle();
  Find<QSpinBox>("LeftBorder")->setValue(17);
  Find<QSpinBox>("TopBorder")->setValue(9);
  Find<QSpinBox>("RightBorder")->setValue(23);
  Find<QSpinBox>("BottomBorder")->setValue(31);
  struct TCase {
    int Orientation;
    bool Mirror;
    int Zoom;
  };
  const TCase cases[] = {{0, false, 25}, {0, true, 200},  {1, false, 200}, {1, true, 25},
                         {2, true, 25},  {2, false, 200}, {3, true, 200},  {3, false, 25}};
  for (const TCase& c : cases) {
    SCOPED_TRACE("orientation " + std::to_string(c.Orientation) + " mirror " + std::to_string(c.Mirror) +
                 " zoom " + std::to_string(c.Zoom));
    Find<QComboBox>("OrientationBox")->setCurrentIndex(c.Orientation);
    Find<QCheckBox>("MirrorCheck")->setChecked(c.Mirror);
    TypeZoom(QString::number(c.Zoom));
    ASSERT_EQ(Form->ZoomPercent(), c.Zoom);
    for (TVarnNode* node : Nodes()) {
      Pages()->setCurrentIndex(0);
      ClickAt(Centre(node->NodeRect()));
      EXPECT_EQ(Form->EditedNode(), node) << node->FullText();
      EXPECT_EQ(Pages()->currentIndex(), 1);
    }
    // The corners lie in the borders; beside the root along its level
    // there is nothing either.
    const TRect root = Form->TreeDrawer().VarnRoot()->NodeRect();
    const bool across = c.Orientation == 0 || c.Orientation == 2;
    const TPoint beside =
        across ? TPoint(root.Left - 3, Centre(root).Y) : TPoint(Centre(root).X, root.Top - 3);
    const TVarnTreeDrawer& drawer = Form->TreeDrawer();
    for (const TPoint& p : {TPoint(2, 2), TPoint(drawer.BoxWidth() - 3, drawer.BoxHeight() - 3), beside}) {
      ClickAt(Centre(root));
      ASSERT_TRUE(Form->IsNodeSelected());
      ClickAt(p);
      EXPECT_FALSE(Form->IsNodeSelected()) << p.X << "," << p.Y;
      EXPECT_EQ(NodesBox()->currentIndex(), 0);
      EXPECT_EQ(View()->PickOutline(), std::nullopt);
    }
  }
  // A picked class stays picked; the background is not a pick.
  NodesBox()->setCurrentIndex(NodesBox()->findText("basic"));
  ClickAt(TPoint(2, 2));
  EXPECT_EQ(NodesBox()->currentText(), "basic");
  // Picking changes nothing in the document.
  const bool modified = Form->Document().FileModified();
  ClickAt(Centre(NodeOf("Price")->NodeRect()));
  EXPECT_EQ(Form->Document().FileModified(), modified);
  EXPECT_TRUE(Dialogs->Errors.empty());
}

// The outline of the picked node shows in the picture area, follows a pick
// in the node box and the node's moves, and reaches neither a saved picture
// nor the clipboard.
TEST_F(PickTest, TheOutlineFollowsThePickAndStaysOutOfEveryOutput) {
  OpenBicycle();
  const auto outputs = [this](const std::string& Stem) {
    std::vector<std::string> out;
    for (const char* ext : {".emf", ".png", ".svg"}) {
      EXPECT_TRUE(Form->SaveToFile(Path(Stem + ext), false));
      out.push_back(Bytes(Path(Stem + ext)));
    }
    Form->CopyClick();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QImage image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_ARGB32);
    out.emplace_back(reinterpret_cast<const char*>(image.constBits()),
                     static_cast<size_t>(image.sizeInBytes()));
    out.push_back(data->data("image/svg+xml").toStdString());
    out.push_back(data->data("image/x-emf").toStdString());
    return out;
  };
  const QImage unpicked = View()->grab().toImage();
  const std::vector<std::string> plain = outputs("plain");

  TVarnNode* ride = NodeOf("Ride");
  NodesBox()->setCurrentIndex(NodesBox()->findText("Ride"));
  ASSERT_EQ(View()->PickOutline(), ride->NodeRect());
  const QImage picked = View()->grab().toImage();
  EXPECT_NE(picked, unpicked);
  const std::vector<std::string> withPick = outputs("picked");
  ASSERT_EQ(withPick.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_FALSE(plain[i].empty()) << i;
    EXPECT_TRUE(withPick[i] == plain[i]) << "output " << i << " differs with a node picked";
  }
  // The outline moves with its node.
  Find<QComboBox>("OrientationBox")->setCurrentIndex(1);
  EXPECT_EQ(View()->PickOutline(), ride->NodeRect());
  Find<QComboBox>("OrientationBox")->setCurrentIndex(0);
  // Back to a class: no outline, and the area as before.
  NodesBox()->setCurrentIndex(0);
  EXPECT_EQ(View()->PickOutline(), std::nullopt);
  EXPECT_EQ(View()->grab().toImage(), unpicked);
}

// A value being typed into a size field applies to what the page edited
// when the field is left, by a click on a node as by Tab; the click then
// picks the node.
TEST_F(PickTest, AValueBeingTypedAppliesWhenTheFieldIsLeft) {
  OpenBicycle();
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  for (const char* leave : {"Tab", "click"}) {
    SCOPED_TRACE(leave);
    NodesBox()->setCurrentIndex(0);
    const int before = Form->Formats()->MaxWidth();
    auto* field = Find<QSpinBox>("NodeMaxWidth");
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::number(before - 1));
    ASSERT_EQ(Form->Formats()->MaxWidth(), before) << "typing alone applies nothing yet";
    TVarnNode* weight = NodeOf("Weight");
    if (std::string(leave) == "Tab") {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_FALSE(field->hasFocus());
    } else {
      // Through the window, which moves the focus as the press arrives.
      QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {},
                        View()->mapTo(Form.get(), Shown(Centre(weight->NodeRect()))));
      EXPECT_EQ(Form->EditedNode(), weight);
    }
    EXPECT_EQ(Form->Formats()->MaxWidth(), before - 1);
    EXPECT_EQ(weight->NodeFormat()->MaxWidth(), before - 1);
    EXPECT_EQ(field->value(), before - 1);
  }
}

// A node picked in the list that lies outside the picture area is scrolled
// into view; a node in view is picked without scrolling.
TEST_F(PickTest, ANodePickedInTheListComesIntoView) {
  Form->OpenCommandLineFile(VT_SOURCE_DIR "/examples/holiday.vrn");
  ASSERT_TRUE(Form->HasPicture());
  auto* scroll = Find<QScrollArea>("ScrollBox");
  QWidget* viewport = scroll->viewport();
  const auto inView = [&](TVarnNode* Node) {
    const QRect r = View()->WidgetRect(Node->NodeRect());
    return viewport->rect().contains(QRect(View()->mapTo(viewport, r.topLeft()), r.size()));
  };
  const std::vector<TVarnNode*> nodes = Nodes();
  ASSERT_FALSE(inView(nodes.back())) << "the last node lies beyond the area";
  NodesBox()->setCurrentIndex(NodesBox()->count() - 1);
  EXPECT_TRUE(inView(nodes.back()));
  // A click on another node in view leaves the area where it is.
  const int x = scroll->horizontalScrollBar()->value(), y = scroll->verticalScrollBar()->value();
  const auto other = std::find_if(nodes.begin(), nodes.end() - 1, inView);
  ASSERT_NE(other, nodes.end() - 1);
  ClickAt(Centre((*other)->NodeRect()));
  EXPECT_EQ(Form->EditedNode(), *other);
  EXPECT_EQ(scroll->horizontalScrollBar()->value(), x);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), y);
}

// The context menu of a node: edit it, edit its class, give it a format of
// its own and back, copy the picture; each through the window's handlers,
// so a change marks the document modified and redraws.
TEST_F(PickTest, TheContextMenuOfANodeDoesWhatItSays) {
  OpenBicycle();
  TVarnNode* price = NodeOf("Price");
  TNodeFormat* basic = Form->Formats()->Find("basic");
  ASSERT_EQ(price->NodeFormat(), basic);
  Pages()->setCurrentIndex(0);
  RightClickAt(Centre(price->NodeRect()));
  EXPECT_EQ(Form->EditedNode(), price);
  ASSERT_TRUE(Menu()->isVisible());
  EXPECT_EQ(VisibleEntries(), (std::vector<std::string>{"PickEditNodeAction", "PickEditClassAction",
                                                        "PickIndividualAction", "PickCopyAction"}));
  EXPECT_EQ(Action("PickEditClassAction")->text(), "Edit &class \"basic\"");
  std::set<QChar> letters;
  for (QAction* a : Menu()->actions())
    if (a->isVisible() && !a->isSeparator()) {
      EXPECT_TRUE(letters.insert(test::Mnemonic(a->text())).second);
    }
  EXPECT_EQ(letters.count(QChar()), 0u);
  Menu()->hide();

  // A format of its own: a copy of "basic", registered below it.
  int drawings = Form->DrawingCount();
  Action("PickIndividualAction")->trigger();
  EXPECT_TRUE(price->OwnsNodeFormat());
  EXPECT_EQ(price->NodeFormat()->Parent(), basic);
  EXPECT_EQ(ClassesBox()->currentText(), "individual");
  EXPECT_EQ(NodesBox()->itemData(NodesBox()->currentIndex(), ItemImageRole).toInt(), ImageIndividual);
  EXPECT_TRUE(Form->Document().FileModified());
  EXPECT_GT(Form->DrawingCount(), drawings);
  EXPECT_EQ(Pages()->currentIndex(), 1);

  // Now the menu offers the way back, to the same class.
  Form->Document().SetFileModified(false);
  RightClickAt(Centre(price->NodeRect()));
  EXPECT_EQ(VisibleEntries(), (std::vector<std::string>{"PickEditNodeAction", "PickEditClassAction",
                                                        "PickReturnToClassAction", "PickCopyAction"}));
  EXPECT_EQ(Action("PickReturnToClassAction")->text(), "&Return to class \"basic\"");
  EXPECT_EQ(Action("PickEditClassAction")->text(), "Edit &class \"basic\"");
  Menu()->hide();
  Action("PickReturnToClassAction")->trigger();
  EXPECT_FALSE(price->OwnsNodeFormat());
  EXPECT_EQ(price->NodeFormat(), basic);
  EXPECT_EQ(ClassesBox()->currentText(), "basic");
  EXPECT_TRUE(Form->Document().FileModified());

  // Edit node: the Node page with the node picked.
  Pages()->setCurrentIndex(0);
  Action("PickEditNodeAction")->trigger();
  EXPECT_EQ(Pages()->currentIndex(), 1);
  EXPECT_EQ(Form->EditedNode(), price);

  // Edit its class: the class picked in the node box.
  Action("PickEditClassAction")->trigger();
  EXPECT_TRUE(Form->IsClassSelected());
  EXPECT_EQ(Form->EditedClass(), basic);
  EXPECT_EQ(View()->PickOutline(), std::nullopt);

  // Copy: the picture on the clipboard.
  QGuiApplication::clipboard()->clear();
  Action("PickCopyAction")->trigger();
  ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
  EXPECT_FALSE(qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData()).isNull());

  // On the background only the copy is offered, and the pick stays.
  RightClickAt(TPoint(1, 1));
  EXPECT_EQ(VisibleEntries(), std::vector<std::string>{"PickCopyAction"});
  EXPECT_TRUE(Form->IsClassSelected());
  Menu()->hide();
  EXPECT_TRUE(Dialogs->Errors.empty());
}

// A double click on a node puts the cursor in its text box, on the Text
// page, with the node's whole text.
TEST_F(PickTest, ADoubleClickPutsTheCursorInTheNodesTextBox) {
  OpenBicycle();
  Form->activateWindow();
  TVarnNode* comfort = NodeOf("Comfort");
  DoubleClickAt(Centre(comfort->NodeRect()));
  EXPECT_EQ(Form->EditedNode(), comfort);
  EXPECT_EQ(Pages()->currentIndex(), 1);
  auto* text = Find<QLineEdit>("TextEdit");
  EXPECT_EQ(Find<QTabWidget>("NodePageControl")->currentIndex(), 1);
  EXPECT_EQ(Form->focusWidget(), text);
  EXPECT_TRUE(text->isEnabled());
  EXPECT_EQ(text->text(), "Comfort");
  EXPECT_FALSE(text->hasSelectedText());
  // Typing goes to the node.
  QTest::keyClicks(text, " level");
  EXPECT_EQ(comfort->FullText(), "Comfort level");
  // On the background a double click lets the node go, as a click does.
  DoubleClickAt(TPoint(1, 1));
  EXPECT_FALSE(Form->IsNodeSelected());
}

// Hovering a node whose picture leaves some of its text out shows the whole
// text; other nodes and the background show none.
TEST_F(PickTest, ATooltipShowsTheWholeTextOfATrimmedOrClippedNode) {
  OpenBicycle();
  struct TCase {
    const char* Setting;  // on "all"
    const char* Node;
    bool Tip;
  };
  const TCase cases[] = {
      {"none", "Čas dostave", false},    {"trim 3", "Čas dostave", true},      {"trim 3", "Ride", true},
      {"trim 30", "Čas dostave", false}, {"clip narrow", "Čas dostave", true}, {"clip narrow", "Ride", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Setting) + " " + c.Node);
    const std::string setting = c.Setting;
    const bool clip = setting == "clip narrow";
    TNodeFormat* all = Form->Formats();
    all->SetTextTrim(setting.starts_with("trim") ? std::stoi(setting.substr(5)) : -1);
    all->SetTextWrap(!clip);
    all->SetTextClip(clip);
    all->SetMinWidth(clip ? 60 : 50);
    all->SetMaxWidth(clip ? 60 : 150);
    Form->UpdateForm(true, true);
    TVarnNode* node = NodeOf(c.Node);
    ASSERT_NE(node, nullptr);
    const TPoint at = Centre(node->NodeRect());
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
    TRect area;
    const QString tip = Form->PictureToolTip(at, &area);
    EXPECT_EQ(tip.toStdString(), c.Tip ? std::string(c.Node) : std::string());
    if (c.Tip) {
      EXPECT_EQ(area, node->NodeRect());
    }
    // Through the picture area as the pointer rests there.
    QHelpEvent help(QEvent::ToolTip, Shown(at), View()->mapToGlobal(Shown(at)));
    QApplication::sendEvent(View(), &help);
    EXPECT_EQ(QToolTip::isVisible(), c.Tip);
    if (c.Tip) {
      EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8(c.Node))) << QToolTip::text().toStdString();
    }
    QToolTip::hideText();
  }
  EXPECT_EQ(Form->PictureToolTip(TPoint(1, 1)), QString());
  EXPECT_TRUE(Dialogs->Errors.empty());
}

}  // namespace
}  // namespace vt
