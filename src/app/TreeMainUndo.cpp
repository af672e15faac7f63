// Undo and redo of the main window: every change of the document is kept as
// the states before and after it, and a step puts one of them back. The
// states are whole tree documents, so a step restores exactly what was drawn,
// whatever the change reached (formats pushed down, classes, texts, tree
// parameters, generated trees, formats opened from a file).
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QUndoStack>
#include <algorithm>
#include <vector>

#include "app/NodePanel.h"
#include "app/TreeMain.h"
#include "app/TreePanel.h"
#include "foundation/Utils.h"
#include "picture/TreeRender.h"

namespace vt {

namespace {

using TState = std::shared_ptr<const TDocumentState>;

// Edits of one control that merge while it keeps the focus.
constexpr int EditCommandId = 1;

class TStateCommand : public QUndoCommand {
 public:
  TStateCommand(TVarnTreeForm& AForm, TState ABefore, TState AAfter, const QString& AName, int ASelection,
                const QObject* ASource, bool AModifies)
      : QUndoCommand(AName),
        FForm(AForm),
        FBefore(std::move(ABefore)),
        FAfter(std::move(AAfter)),
        FSelection(ASelection),
        FSource(ASource),
        FModifies(AModifies) {}

  // The step changes the document, as opposed to only its view (the
  // orientation).
  bool Modifies() const { return FModifies; }

  void undo() override { FForm.ShowUndoState(FBefore, FSelection); }
  // The change is already made when the step is pushed.
  void redo() override {
    if (std::exchange(FDone, false)) return;
    FForm.ShowUndoState(FAfter, FSelection);
  }
  int id() const override { return FSource ? EditCommandId : -1; }
  bool mergeWith(const QUndoCommand* Other) override {
    const auto* other = static_cast<const TStateCommand*>(Other);
    if (other->FSource != FSource || !FForm.EditGoesOn(FSource)) return false;
    FAfter = other->FAfter;
    FSelection = other->FSelection;
    FModifies = FModifies || other->FModifies;
    // An edit that ended where it began is no step.
    setObsolete(*FAfter == *FBefore);
    return true;
  }

 private:
  TVarnTreeForm& FForm;
  TState FBefore;
  TState FAfter;
  int FSelection;
  // The control that made the change, for merging only; never followed.
  const QObject* FSource;
  bool FModifies;
  bool FDone = true;
};

// Fields whose typing merges into one step while they keep the focus.
bool IsTypedControl(const QObject* Source) {
  return qobject_cast<const QAbstractSpinBox*>(Source) || qobject_cast<const QLineEdit*>(Source);
}

QString PlainCaption(QString Caption) {
  return Caption.remove(u'&').remove(QStringLiteral("...")).trimmed();
}

}  // namespace

void TVarnTreeForm::CreateUndo() {
  FUndoStack = new QUndoStack(this);
  FUndoStack->setUndoLimit(UndoLimit);
  UndoItem = FUndoStack->createUndoAction(this, QString::fromUtf8(SUndoPrefix));
  UndoItem->setObjectName(QStringLiteral("UndoItem"));
  UndoItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
  RedoItem = FUndoStack->createRedoAction(this, QString::fromUtf8(SRedoPrefix));
  RedoItem->setObjectName(QStringLiteral("RedoItem"));
  RedoItem->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // The stack's own actions would undo outside RunCommand; the menu items
  // trigger these instead, so errors are reported.
  UndoItem->disconnect(FUndoStack);
  RedoItem->disconnect(FUndoStack);
}

void TVarnTreeForm::ConnectUndo() {
  Connect(UndoItem, &TVarnTreeForm::UndoClick);
  Connect(RedoItem, &TVarnTreeForm::RedoClick);
  connect(FUndoStack, &QUndoStack::cleanChanged, this, [this] { SyncModified(); });
  connect(FUndoStack, &QUndoStack::indexChanged, this, [this] { SyncModified(); });
  // The focus leaving a field ends its edit: the next one is a step of its
  // own.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget*) {
    const auto* source = qobject_cast<const QWidget*>(FEditSource.data());
    if (Old && source && (Old == source || source->isAncestorOf(Old))) FEditSource = nullptr;
  });
  // Undo and redo keys go to the window's steps, not to the fields'
  // own undo of their text (spin fields and combo boxes hand the keys to
  // their line edits directly).
  for (QWidget* field : findChildren<QWidget*>())
    if (qobject_cast<QLineEdit*>(field) || qobject_cast<QAbstractSpinBox*>(field) ||
        qobject_cast<QComboBox*>(field))
      field->installEventFilter(this);
  ResetUndo();
}

void TVarnTreeForm::UndoClick() {
  FEditSource = nullptr;
  if (FUndoStack->canUndo()) FUndoStack->undo();
}

void TVarnTreeForm::RedoClick() {
  FEditSource = nullptr;
  if (FUndoStack->canRedo()) FUndoStack->redo();
}

void TVarnTreeForm::ResetUndo() {
  FEditSource = nullptr;
  FUndoStack->clear();
  try {
    FUndoState = std::make_shared<const TDocumentState>(FDocument->CaptureState());
  } catch (const std::exception&) {
    FUndoState.reset();
  }
  if (FDocument->FileModified())
    FUndoStack->resetClean();
  else
    FUndoStack->setClean();
  SyncModified();
}

void TVarnTreeForm::NoteChange(bool Modifies) {
  if (FCommandDepth > 0) {
    FChangePending = true;
    FChangeModifies = FChangeModifies || Modifies;
  } else {
    RecordChange(sender(), {}, Modifies);
  }
}

void TVarnTreeForm::RecordChange(const QObject* Source, const QString& Name, bool Modifies) {
  FChangePending = false;
  FChangeModifies = false;
  TState state;
  try {
    state = std::make_shared<const TDocumentState>(FDocument->CaptureState());
  } catch (const std::exception&) {
    // A tree no tree document can hold cannot be restored: no steps across
    // it, and the document stays modified.
    FUndoStack->clear();
    FUndoStack->resetClean();
    FUndoState.reset();
    SyncModified();
    return;
  }
  if (!FUndoState) {
    // Nothing to go back to; from here on there is, though never to the
    // saved state.
    FUndoState = std::move(state);
    FUndoStack->resetClean();
    SyncModified();
    return;
  }
  if (*state == *FUndoState) {
    SyncModified();
    return;
  }
  const bool typed = IsTypedControl(Source);
  auto* command = new TStateCommand(*this, FUndoState, state, Name.isEmpty() ? ChangeName(Source) : Name,
                                    NodePage->NodesBox->currentIndex(), typed ? Source : nullptr, Modifies);
  FUndoState = std::move(state);
  FUndoStack->push(command);
  FEditSource = typed ? const_cast<QObject*>(Source) : nullptr;
  SyncModified();
}

bool TVarnTreeForm::EditGoesOn(const QObject* Source) const {
  return Source && FEditSource == Source && FUndoStack->cleanIndex() != FUndoStack->index();
}

void TVarnTreeForm::ShowUndoState(const std::shared_ptr<const TDocumentState>& AState, int Selection) {
  if (FTypingPause) FTypingPause->stop();
  FEditSource = nullptr;
  FDocument->RestoreState(*AState);
  FUndoState = AState;
  FillNodeBoxes();
  if (Selection > 0 && Selection < NodePage->NodesBox->count())
    WithoutUpdate([this, Selection] {
      NodePage->NodesBox->setCurrentIndex(Selection);
      SelectEditedClass();
      TreeNodeToData(EditedClass());
    });
  UpdateForm(false, true);
}

void TVarnTreeForm::SyncModified() {
  // Modified when a step that changes the document lies between the saved
  // state and the current one, or the saved state is out of reach.
  const int clean = FUndoStack->cleanIndex();
  const int index = FUndoStack->index();
  bool modified = clean < 0;
  for (int i = std::min(clean, index); !modified && i < std::max(clean, index); ++i)
    modified = static_cast<const TStateCommand*>(FUndoStack->command(i))->Modifies();
  FDocument->SetFileModified(modified);
  StatusPanels[2]->setText(HasPicture() && FDocument->FileModified() ? QString::fromUtf8(SStatusModified)
                                                                     : QString());
}

QString TVarnTreeForm::ChangeName(const QObject* Source) const {
  const TTreePanel& t = *TreePage;
  const TNodePanel& n = *NodePage;
  struct TNamed {
    std::vector<const QObject*> Controls;
    const char* Name;
  };
  const std::vector<TNamed> names = {
      {{n.NodeMinWidth, n.NodeMaxWidth}, "Node width"},
      {{n.NodeMinHeight, n.NodeMaxHeight}, "Node height"},
      {{n.TopHoriz, n.TopHorizUnit, n.TopVert, n.TopVertUnit}, "Top anchor"},
      {{n.BotHoriz, n.BotHorizUnit, n.BotVert, n.BotVertUnit}, "Bottom anchor"},
      {{n.RoundedX, n.RoundedUnitX, n.RoundedY, n.RoundedUnitY}, "Rounded edges"},
      {{n.TextTopBorder, n.TextLeftBorder, n.TextRightBorder, n.TextBottomBorder}, "Text borders"},
      {{n.TrimChar, n.TrimCheck}, "Trimming"},
      {{n.WrapCheck}, "Wrapping"},
      {{n.ClipCheck}, "Clipping"},
      {{n.LineSpace}, "Line spacing"},
      {{n.NodeAlignButtons}, "Node alignment"},
      {{n.ClassesBox}, "Node class"},
      {{n.ParentLineButton}, "Parent line"},
      {{n.ShapeButton}, "Shape"},
      {{n.FontButton}, "Font"},
      {{n.TextEdit}, "Node text"},
      {{t.StretchX, t.StretchY}, "Stretch"},
      {{t.LeftBorder, t.TopBorder, t.RightBorder, t.BottomBorder}, "Picture borders"},
      {{t.NodeSep}, "Node separation"},
      {{t.LevelSep}, "Level separation"},
      {{t.MinLevelSep}, "Minimum level separation"},
      {{t.AlignLevelsCheck}, "Level alignment"},
      {{t.AlignParentsCheck}, "Parent alignment"},
      {{t.MirrorCheck}, "Mirroring"},
      {{t.ColorButton}, "Background colour"},
      {{OrientationBox}, "Orientation"},
      {{MethodBox}, "Placement"},
  };
  if (Source) {
    for (const auto& [controls, name] : names)
      for (const QObject* control : controls)
        if (control == Source) return QString::fromUtf8(name);
    for (const QPushButton* button : n.PosButtons)
      if (button == Source) return QStringLiteral("Text position");
    if (const auto* button = qobject_cast<const QAbstractButton*>(Source))
      return PlainCaption(button->text());
    if (const auto* action = qobject_cast<const QAction*>(Source)) return PlainCaption(action->text());
  }
  return QString::fromUtf8(SChangeName);
}

void TVarnTreeForm::UpdateScopeLabel() {
  QLabel* label = NodePage->ScopeLabel;
  const TVarnNode* node = EditedNode();
  const TNodeFormat* format = node ? node->NodeFormat() : nullptr;
  if (!format || format->FormatClass().empty()) {
    label->setVisible(false);
    return;
  }
  const int count = NodesReachedBy(FDocument->TreeDrawer(), *format);
  label->setText(QString::fromStdString(count == 1 ? Fmt(SScopeClassOne, format->FormatClass())
                                                   : Fmt(SScopeClass, format->FormatClass(), count)));
  label->setVisible(true);
}

}  // namespace vt
