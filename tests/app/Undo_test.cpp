// Undo and redo in the main window: every kind of change goes back to the
// picture drawn before it and forward to the one after it, typing is one
// step per edit, and the modified flag follows the steps.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QUndoStack>
#include <functional>

#include "WindowFixture.h"
#include "graphics/EmfWriter.h"
#include "graphics/qt/QtMeasurer.h"

namespace vt {
namespace {

class UndoTest : public WindowTest {
 protected:
  // The recorded picture, as the bytes of its metafile.
  std::vector<std::uint8_t> Picture() {
    // The expectation records a missing picture; returning an empty vector keeps the test going
    // without dereferencing a metafile that does not exist, and any later comparison with a real
    // picture then fails.
    EXPECT_TRUE(Form->HasPicture());
    if (!Form->HasPicture()) return {};
    return EmfBytes(*Form->Document().MetaFile(), Measurer);
  }
  bool Modified() { return Form->Document().FileModified(); }
  void Undo() { Action("UndoItem")->trigger(); }
  void Redo() { Action("RedoItem")->trigger(); }
  std::string UndoText() { return Action("UndoItem")->text().toStdString(); }
  // NodesBox lists the classes first and the nodes after them, so node Index sits ClassesCount()
  // entries further down. For example, with 3 classes, PickNode(1) selects entry 4.
  void PickNode(int Index) {
    auto* nodes = Find<QComboBox>("NodesBox");
    nodes->setCurrentIndex(Form->ClassesCount() + Index);
  }
  void PickClass(const char* Name) {
    auto* nodes = Find<QComboBox>("NodesBox");
    // findText gives -1 for a name that is not listed, and setting that index clears the selection
    // instead of picking a class.
    nodes->setCurrentIndex(nodes->findText(QString::fromUtf8(Name)));
  }
  // A fresh window and dialogs, with the bicycle model opened.
  void Restart() {
    // The old window goes before the new one is built, so only one form exists at a time. Dialogs
    // keeps a raw pointer to the scripted dialogs, taken before the form takes ownership of them.
    Form.reset();
    auto dialogs = std::make_unique<TScriptedDialogs>();
    Dialogs = dialogs.get();
    Form = std::make_unique<TVarnTreeForm>(std::move(dialogs));
    OpenBicycle();
  }
  void ShowActive() {
    // Keyboard focus and QTest key events need the window shown and active, which the typing tests
    // depend on.
    Form->show();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }

  TQtMeasurer Measurer;
};

// One kind of change for the round-trip test, with the modified flags it should leave and an
// optional earlier step.
struct TChangeCase {
  TChangeCase(const char* AName, std::function<void()> AChange, bool AModifiedAfter = true,
              bool AModifiedUndone = false, std::function<void()> APrepare = {})
      : Name(AName),
        Change(std::move(AChange)),
        ModifiedAfter(AModifiedAfter),
        ModifiedUndone(AModifiedUndone),
        Prepare(std::move(APrepare)) {}

  const char* Name;
  std::function<void()> Change;
  // What the document's modified flag is after the change and after its
  // undo (the redo gives the first again).
  bool ModifiedAfter = true;
  bool ModifiedUndone = false;
  // A step before the one undone, so that the change shows.
  std::function<void()> Prepare;
};

TEST_F(UndoTest, EveryKindOfChangeGoesBackAndForthToItsExactPicture) {
  // The "Open formats" lambda captures this path by reference; it stays valid because the cases
  // are only run inside this test's scope.
  const std::string formats = VT_TEST_DATA_DIR "/dashes.vrt";
  const std::vector<TChangeCase> cases = {
      {"Node width",
       [this] {
         PickClass("all");
         auto* width = Find<QSpinBox>("NodeMinWidth");
         Form->NodeDimEnter(width);
         width->setValue(150);
       }},
      {"Node class",
       [this] {
         PickNode(1);
         auto* classes = Find<QComboBox>("ClassesBox");
         classes->setCurrentIndex(classes->findText("aggregate"));
       },
       true, true,
       [this] {
         PickClass("aggregate");
         auto* height = Find<QSpinBox>("NodeMinHeight");
         Form->NodeDimEnter(height);
         height->setValue(70);
       }},
      {"Node text",
       [this] {
         PickNode(2);
         Find<QLineEdit>("TextEdit")->setText("A much longer text for this node");
       }},
      {"Text position",
       [this] {
         PickClass("basic");
         Find<QPushButton>("PosTL")->click();
       }},
      {"Font",
       [this] {
         TFont font = Form->Formats()->Font();
         font.SetSize(font.Size() + 6);
         Dialogs->Fonts.push_back(font);
         PickClass("all");
         Find<QPushButton>("FontButton")->click();
       }},
      {"Node separation", [this] { Find<QSpinBox>("NodeSep")->setValue(60); }},
      {"Stretch", [this] { Find<QSpinBox>("StretchX")->setValue(150); }},
      {"Mirroring", [this] { Find<QCheckBox>("MirrorCheck")->toggle(); }},
      {"Placement", [this] { Find<QComboBox>("MethodBox")->setCurrentIndex(1); }},
      {"Orientation", [this] { Find<QComboBox>("OrientationBox")->setCurrentIndex(1); }, false, false},
      {"Background colour",
       [this] {
         // Scripted dialogs answer from these queues, so the answer must be pushed before the
         // button that asks for it.
         Dialogs->Colors.push_back(0x80FFFF);
         Find<QPushButton>("ColorButton")->click();
       }},
      {"Sample tree", [this] { Find<QPushButton>("SampleTreeBtn")->click(); }},
      {"Open formats",
       [this, &formats] {
         Dialogs->FileAnswers.push_back({true, formats, ofFormatsOnly});
         Action("OpenItem")->trigger();
       },
       false, true},
  };
  for (const TChangeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts again from a freshly opened bicycle, so no case sees another's steps or
    // selection.
    Restart();
    if (c.Prepare) c.Prepare();
    // The count is taken after Prepare, so the change must add exactly one step on top of it.
    const int steps = Form->UndoStack()->count();
    const std::vector<std::uint8_t> before = Picture();
    const TDocumentState opened = Form->Document().CaptureState();
    EXPECT_EQ(Action("UndoItem")->isEnabled(), steps > 0);

    c.Change();
    // gtest only evaluates the streamed message when the assertion fails, so front() is read only
    // when Errors is non-empty.
    ASSERT_TRUE(Dialogs->Errors.empty()) << Dialogs->Errors.front();
    const std::vector<std::uint8_t> after = Picture();
    const TDocumentState changed = Form->Document().CaptureState();
    // A change that left the picture as it was would make the undo and redo picture checks prove
    // nothing.
    ASSERT_NE(after, before);
    EXPECT_EQ(Form->UndoStack()->count(), steps + 1);
    // The '&' before "Undo" marks the menu mnemonic; the case name must match the step's text
    // exactly.
    EXPECT_EQ(UndoText(), std::string("&Undo ") + c.Name);
    EXPECT_EQ(Modified(), c.ModifiedAfter);

    Undo();
    EXPECT_EQ(Picture(), before);
    EXPECT_TRUE(Form->Document().CaptureState() == opened);
    EXPECT_EQ(Modified(), c.ModifiedUndone);
    // Status bar panel 3 shows "Modified" exactly when the flag is set.
    EXPECT_EQ(Panel(3), c.ModifiedUndone ? "Modified" : "");
    EXPECT_EQ(Action("RedoItem")->text().toStdString(), std::string("&Redo ") + c.Name);

    Redo();
    EXPECT_EQ(Picture(), after);
    EXPECT_TRUE(Form->Document().CaptureState() == changed);
    EXPECT_EQ(Modified(), c.ModifiedAfter);
    EXPECT_TRUE(Dialogs->Errors.empty());
  }
}

TEST_F(UndoTest, StepsGoBackOneByOneToTheOpenedState) {
  OpenBicycle();
  // pictures[0] is the opened state; each change adds the picture after it, so pictures[i] belongs
  // to step i.
  std::vector<std::vector<std::uint8_t>> pictures{Picture()};
  Find<QSpinBox>("NodeSep")->setValue(50);
  pictures.push_back(Picture());
  PickClass("basic");
  Find<QCheckBox>("WrapCheck")->toggle();
  pictures.push_back(Picture());
  Find<QComboBox>("MethodBox")->setCurrentIndex(3);
  pictures.push_back(Picture());
  ASSERT_EQ(Form->UndoStack()->count(), 3);
  for (int i = 2; i >= 0; --i) {
    Undo();
    EXPECT_EQ(Picture(), pictures[static_cast<std::size_t>(i)]) << i;
    // Only the opened state is clean, so the flag is set after every undo except the last.
    EXPECT_EQ(Modified(), i > 0) << i;
  }
  EXPECT_FALSE(Action("UndoItem")->isEnabled());
  for (int i = 1; i <= 3; ++i) {
    Redo();
    EXPECT_EQ(Picture(), pictures[static_cast<std::size_t>(i)]) << i;
  }
  // A change after an undo drops the steps that were undone.
  Undo();
  Find<QSpinBox>("LevelSep")->setValue(90);
  // The undo left two steps; the new change replaces the undone third one, so the count is 3 again
  // and nothing is left to redo.
  EXPECT_EQ(Form->UndoStack()->count(), 3);
  EXPECT_FALSE(Action("RedoItem")->isEnabled());
}

TEST_F(UndoTest, AnUndoneStepPicksTheNodeItChanged) {
  OpenBicycle();
  PickNode(3);
  const QString picked = Find<QComboBox>("NodesBox")->currentText();
  Find<QLineEdit>("TextEdit")->setText("Renamed");
  PickClass("all");
  Undo();
  EXPECT_EQ(Find<QComboBox>("NodesBox")->currentText(), picked);
  // The text box shows the picked node's text, which is also what the combo box lists it as.
  EXPECT_EQ(Find<QLineEdit>("TextEdit")->text(), picked);
  Redo();
  EXPECT_EQ(Find<QComboBox>("NodesBox")->currentText(), "Renamed");
}

TEST_F(UndoTest, TypingIsOneStepPerEdit) {
  OpenBicycle();
  ShowActive();
  PickNode(1);
  auto* text = Find<QLineEdit>("TextEdit");
  const QString original = text->text();
  text->setFocus();
  text->selectAll();
  // Five keystrokes replace the selection, but they are merged into a single "Node text" step.
  QTest::keyClicks(text, "Gears");
  EXPECT_EQ(Form->UndoStack()->count(), 1);
  EXPECT_EQ(UndoText(), "&Undo Node text");

  // Steps of a spin field's arrows, while it keeps the focus.
  auto* sep = Find<QSpinBox>("NodeSep");
  sep->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(sep, Qt::Key_Up);
  // Up is pressed three times from 20, giving 23, and the presses merge into one step because the
  // field keeps the focus.
  EXPECT_EQ(sep->value(), 23);
  EXPECT_EQ(Form->UndoStack()->count(), 2);

  // Back in the text box, a new edit is a new step.
  text->setFocus();
  // The focus moved away and back, which ends the earlier edit, so this keystroke starts a third
  // step.
  QTest::keyClicks(text, "!");
  EXPECT_EQ(Form->UndoStack()->count(), 3);

  Undo();
  EXPECT_EQ(text->text(), "Gears");
  Undo();
  EXPECT_EQ(sep->value(), 20);
  Undo();
  EXPECT_EQ(text->text(), original);
  // Undoing all three steps returns the document to its opened, unmodified state.
  EXPECT_FALSE(Modified());
}

TEST_F(UndoTest, TypingBackToTheStartLeavesNoStep) {
  OpenBicycle();
  ShowActive();
  auto* sep = Find<QSpinBox>("NodeSep");
  sep->setFocus();
  QTest::keyClick(sep, Qt::Key_Up);
  QTest::keyClick(sep, Qt::Key_Down);
  // Up then Down ends on the starting value, so no step is pushed and the flag stays clear.
  EXPECT_EQ(Form->UndoStack()->count(), 0);
  EXPECT_FALSE(Modified());
}

TEST_F(UndoTest, SavingMarksTheCleanStateAndConfirmsInTheStatusBar) {
  OpenBicycle();
  Find<QSpinBox>("NodeSep")->setValue(40);
  Dialogs->FileAnswers.push_back({true, Path("styled.vrt"), sfTreeDocument});
  Action("SaveAsItem")->trigger();
  ASSERT_TRUE(Dialogs->Errors.empty());
  EXPECT_FALSE(Modified());
  EXPECT_EQ(Form->statusBar()->currentMessage().toStdString(), "Saved styled.vrt");

  // The same field again after the save is a step of its own.
  Find<QSpinBox>("NodeSep")->setValue(45);
  // The save ends the edit on NodeSep, so 40 and 45 are separate steps.
  EXPECT_EQ(Form->UndoStack()->count(), 2);
  EXPECT_TRUE(Modified());
  Undo();
  EXPECT_FALSE(Modified());
  Undo();
  // Going back past the saved step leaves the clean state, so the flag is set again.
  EXPECT_TRUE(Modified());
  Redo();
  EXPECT_FALSE(Modified());

  // A picture saved marks the state too.
  Dialogs->FileAnswers.push_back({true, Path("picture.emf"), sfEmf});
  // This undo goes back to the opened state, and saving the picture then makes that state the
  // clean one.
  Undo();
  Action("SaveAsItem")->trigger();
  EXPECT_EQ(Form->statusBar()->currentMessage().toStdString(), "Saved picture.emf");
  EXPECT_FALSE(Modified());
  // Forward from the picture's state is a change again.
  Redo();
  EXPECT_TRUE(Modified());
  // The redo reaches the step that set 40, one step past the new clean point.
  EXPECT_EQ(Find<QSpinBox>("NodeSep")->value(), 40);
}

TEST_F(UndoTest, OpeningAFileStartsWithNothingToUndo) {
  OpenBicycle();
  Find<QSpinBox>("NodeSep")->setValue(40);
  // Both answers are queued before Open is triggered, and the dialogs it opens take them from the
  // queues in order.
  Dialogs->Answers.push_back(TAnswer::No);
  Dialogs->FileAnswers.push_back({true, Bicycle, ofModel});
  Action("OpenItem")->trigger();
  EXPECT_EQ(Form->UndoStack()->count(), 0);
  EXPECT_FALSE(Modified());
  EXPECT_FALSE(Action("UndoItem")->isEnabled());
}

TEST_F(UndoTest, TheNodePageSaysWhatAChangeReaches) {
  OpenBicycle();
  auto* scope = Find<QLabel>("ScopeLabel");
  // Price, Comfort, Weight and "Čas dostave" are basic; the root and Ride
  // aggregates.
  PickNode(1);
  EXPECT_FALSE(scope->isHidden());
  EXPECT_EQ(scope->text().toStdString(), "Changes apply to the class \"basic\": 4 nodes");
  PickNode(0);
  EXPECT_EQ(scope->text().toStdString(), "Changes apply to the class \"aggregate\": 2 nodes");
  // An individual format reaches its node only.
  auto* classes = Find<QComboBox>("ClassesBox");
  // The last ClassesBox entry is the node's individual format, and the test expects the scope
  // label to be hidden for it.
  classes->setCurrentIndex(classes->count() - 1);
  EXPECT_TRUE(scope->isHidden());
  PickClass("all");
  EXPECT_TRUE(scope->isHidden());
}

}  // namespace
}  // namespace vt
