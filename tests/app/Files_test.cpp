// The window's ways to files besides the dialogs: recent files, dropped
// files and the state kept between runs, offscreen, with the program's own
// empty settings (QtEnvironment.cpp).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QWindow>

#include "WindowFixture.h"
#include "app/RecentFiles.h"

namespace vt {
namespace {

TEST(RecentFiles, NewestFirstOnceAndAtMostEight) {
  TRecentFiles recent;
  for (int i = 1; i <= 10; ++i) recent.Add(QStringLiteral("/m/%1.vrn").arg(i));
  ASSERT_EQ(recent.Files().size(), MaxRecentFiles);
  EXPECT_EQ(recent.Files().front(), "/m/10.vrn");
  EXPECT_EQ(recent.Files().back(), "/m/3.vrn");
  // Opened again: to the front, not twice.
  recent.Add("/m/5.vrn");
  EXPECT_EQ(recent.Files().front(), "/m/5.vrn");
  EXPECT_EQ(recent.Files().count("/m/5.vrn"), 1);
  EXPECT_EQ(recent.Files().size(), MaxRecentFiles);
  EXPECT_TRUE(recent.Remove("/m/5.vrn"));
  EXPECT_FALSE(recent.Remove("/m/5.vrn"));
  EXPECT_EQ(recent.Files().front(), "/m/10.vrn");

  // What the settings hold is read back without doubles, pictures or
  // names beyond the eighth.
  QSettings settings;
  settings.setValue("List", QStringList{"/a.vrt", "/b.png", "/a.vrt", "/c.VRN", "/d.emf", "/e.vrn", "/f.vrn",
                                        "/g.vrn", "/h.vrn", "/i.vrn", "/j.vrn", "/k.vrn"});
  recent.Load(settings, "List");
  EXPECT_EQ(recent.Files(),
            QStringList({"/a.vrt", "/c.VRN", "/e.vrn", "/f.vrn", "/g.vrn", "/h.vrn", "/i.vrn", "/j.vrn"}));
}

TEST(RecentFiles, CaptionsAndOpenableNames) {
  EXPECT_EQ(RecentFileCaption(0, "/home/u/holiday.vrn"), "&1 holiday.vrn");
  EXPECT_EQ(RecentFileCaption(7, "/home/u/R&D tree.vrt"), "&8 R&&D tree.vrt");
  struct Case {
    const char* Name;
    bool Openable;
    bool Model;
  };
  for (const Case& c :
       {Case{"/x/holiday.vrn", true, true}, Case{"/x/HOLIDAY.VrN", true, true},
        Case{"/x/tree.vrt", true, false}, Case{"/x/tree.VRT", true, false}, Case{"/x/tree.emf", false, false},
        Case{"/x/tree.png", false, false}, Case{"/x/vrn", false, false}, Case{"/x.vrn/tree", false, false}}) {
    EXPECT_EQ(IsOpenableFileName(c.Name), c.Openable) << c.Name;
    EXPECT_EQ(IsModelFileName(c.Name), c.Model) << c.Name;
  }
}

class FilesTest : public WindowTest {
 protected:
  // Closes the window as the user does and starts a new one, as the next
  // run of the program would.
  void Restart() {
    ASSERT_TRUE(Form->close());
    Form.reset();
    auto dialogs = std::make_unique<TScriptedDialogs>();
    Dialogs = dialogs.get();
    Form = std::make_unique<TVarnTreeForm>(std::move(dialogs));
  }
  // The captions of the File menu as a user sees them, separators as "-".
  QStringList FileMenu() {
    QStringList items;
    for (QAction* a : Form->menuBar()->findChild<QMenu*>("FileMenu")->actions())
      if (a->isVisible()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return items;
  }
  QString Q(const std::string& S) { return QString::fromStdString(S); }
  void PickRecent(int Number) { Action(("RecentFile" + std::to_string(Number)).c_str())->trigger(); }
};

TEST_F(FilesTest, OpenedAndSavedDocumentsAreRecentFilesAfterARestart) {
  EXPECT_EQ(FileMenu(), QStringList({"&Open", "&Save", "Save &As...", "-", "E&xit"}));
  fs::copy_file(Bicycle, Path("bicycle.vrn"));
  Form->OpenCommandLineFile(Path("bicycle.vrn"));
  // Pictures are no documents to open again; tree documents are.
  Dialogs->FileAnswers.push_back({true, Path("bike"), sfTreeDocument});
  Dialogs->FileAnswers.push_back({true, Path("bike"), sfEmf});
  Dialogs->FileAnswers.push_back({true, Path("bike"), sfPng});
  for (int i = 0; i < 3; ++i) Form->SaveAsClick();
  ASSERT_TRUE(fs::exists(Path("bike.png")));
  EXPECT_EQ(Form->RecentFiles(), QStringList({Q(Path("bike.vrt")), Q(Path("bicycle.vrn"))}));
  // Through the open dialog, as the user opens a file.
  Dialogs->FileAnswers.push_back({true, Path("bicycle.vrn"), ofModel});
  Form->OpenClick();
  const QStringList menu = {"&Open",          "&Save",       "Save &As...", "-",
                            "&1 bicycle.vrn", "&2 bike.vrt", "-",           "E&xit"};
  EXPECT_EQ(FileMenu(), menu);
  EXPECT_EQ(Action("RecentFile2")->statusTip(), Q(Path("bike.vrt")));

  Restart();
  EXPECT_EQ(FileMenu(), menu);
  EXPECT_EQ(Form->RecentFiles(), QStringList({Q(Path("bicycle.vrn")), Q(Path("bike.vrt"))}));
  EXPECT_FALSE(Form->HasPicture());
}

// A recent file opens as its name's kind demands, after the question about
// unsaved changes; a file that is gone leaves the list with a message and
// nothing else happens.
TEST_F(FilesTest, RecentFilesOpenByTheirKindAndMissingOnesAreDropped) {
  fs::copy_file(Bicycle, Path("BIKE.VrN"));
  Form->OpenCommandLineFile(Path("BIKE.VrN"));
  Dialogs->FileAnswers.push_back({true, Path("bike.vrt"), sfTreeDocument});
  Form->SaveAsClick();
  Form->OpenCommandLineFile(Path("BIKE.VrN"));
  ASSERT_EQ(Form->RecentFiles(), QStringList({Q(Path("BIKE.VrN")), Q(Path("bike.vrt"))}));

  // A change, and Cancel to the question: nothing is opened.
  Find<QSpinBox>("NodeSep")->setValue(33);
  PickRecent(2);
  EXPECT_EQ(Dialogs->Questions.size(), 1u);
  EXPECT_EQ(Form->Document().LoadFileName(), Path("BIKE.VrN"));
  EXPECT_EQ(Form->TreeDrawer().NodeSeparation(), 33);

  Dialogs->Answers.push_back(TAnswer::No);
  PickRecent(2);
  EXPECT_EQ(Form->Document().LoadFileName(), Path("bike.vrt"));
  EXPECT_EQ(Form->Document().SaveFileName(), Path("bike.vrt"));  // a whole tree document
  EXPECT_EQ(Form->TreeDrawer().NodeSeparation(), 20);
  EXPECT_EQ(Form->RecentFiles(), QStringList({Q(Path("bike.vrt")), Q(Path("BIKE.VrN"))}));
  PickRecent(2);
  EXPECT_EQ(Form->Document().LoadFileName(), Path("BIKE.VrN"));
  EXPECT_EQ(Form->Document().SaveFileName(), "");  // a model

  fs::remove(Path("bike.vrt"));
  Find<QSpinBox>("NodeSep")->setValue(34);
  const std::size_t questions = Dialogs->Questions.size();
  PickRecent(2);
  ASSERT_EQ(Dialogs->Errors.size(), 1u);
  EXPECT_EQ(Dialogs->Errors[0], Fmt(SRecentFileMissing, Path("bike.vrt")));
  EXPECT_EQ(Dialogs->Questions.size(), questions);
  EXPECT_EQ(Form->TreeDrawer().NodeSeparation(), 34);
  EXPECT_EQ(Form->RecentFiles(), QStringList({Q(Path("BIKE.VrN"))}));
  EXPECT_FALSE(Action("RecentFile2")->isVisible());
  // Gone for the next run too.
  Dialogs->Answers.push_back(TAnswer::No);
  Restart();
  EXPECT_EQ(Form->RecentFiles(), QStringList({Q(Path("BIKE.VrN"))}));
}

TEST_F(FilesTest, DialogFoldersSaveFormatAndWindowStateSurviveARestart) {
  // Without a file to start from the dialogs start nowhere in particular.
  Form->OpenCommandLineFile(Bicycle);
  fs::create_directories(Path("models"));
  fs::create_directories(Path("pictures"));
  fs::copy_file(Bicycle, Path("models/bike.vrn"));
  Dialogs->FileAnswers.push_back({true, Path("models/bike.vrn"), ofModel});
  Form->OpenClick();
  ASSERT_EQ(Dialogs->FileRequests.size(), 1u);
  EXPECT_EQ(Dialogs->FileRequests[0].Directory, "");
  Dialogs->FileAnswers.push_back({true, Path("pictures/bike"), sfSvg});
  Form->SaveAsClick();
  ASSERT_TRUE(fs::exists(Path("pictures/bike.svg")));
  Form->show();
  QApplication::processEvents();
  auto* splitter = Find<QSplitter>("SideSplitter");
  EXPECT_EQ(splitter->sizes().value(1), SidePanelWidth);
  Form->resize(700, 560);
  Form->move(40, 30);
  splitter->setSizes({700 - 300, 300});
  QApplication::processEvents();
  const QRect geometry = Form->geometry();
  const int panel = splitter->sizes().value(1);
  EXPECT_GT(panel, SidePanelWidth);

  Restart();
  Form->show();
  QApplication::processEvents();
  EXPECT_EQ(Form->geometry(), geometry);
  EXPECT_EQ(Find<QSplitter>("SideSplitter")->sizes().value(1), panel);
  EXPECT_EQ(Form->SaveFilterIndex(), sfSvg);
  // A generated tree has no file to start from: the dialogs start in the
  // folders used last.
  Find<QPushButton>("SampleTreeBtn")->click();
  ASSERT_TRUE(Form->HasPicture());
  Form->SaveAsClick();
  Dialogs->Answers.push_back(TAnswer::No);
  Form->OpenClick();
  ASSERT_EQ(Dialogs->FileRequests.size(), 2u);
  EXPECT_EQ(Dialogs->FileRequests[0].Directory, Path("pictures"));
  EXPECT_EQ(Dialogs->FileRequests[0].FilterIndex, sfSvg);
  EXPECT_EQ(Dialogs->FileRequests[0].FileName, "");
  EXPECT_EQ(Dialogs->FileRequests[1].Directory, Path("models"));
  EXPECT_EQ(Dialogs->FileRequests[1].FilterIndex, ofModel);
}

TEST_F(FilesTest, MaximisedStateSurvivesARestartAndAPlaceOffAllScreensComesBack) {
  Form->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(Form->isMaximized());
  Restart();
  EXPECT_TRUE(Form->windowState() & Qt::WindowMaximized);

  // The window was last on a screen that is no longer there.
  Form->setWindowState(Qt::WindowNoState);
  Form->setGeometry(5000, 4000, 500, 400);
  Restart();
  Form->show();
  QApplication::processEvents();
  const QRect screen = Form->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(Form->frameGeometry().topLeft()))
      << Form->frameGeometry().x() << "," << Form->frameGeometry().y();
  EXPECT_FALSE(Form->isMaximized());
}

class DropTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  }
  // Drags Files over Target and drops them there, through the window as the
  // window system hands drags to it; true when the window took the drag.
  bool Drop(const QStringList& Files, QWidget* Target = nullptr,
            Qt::DropActions Actions = Qt::CopyAction | Qt::MoveAction) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : Files) urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    // File managers give the names as text too, which text boxes take.
    data.setText(Files.join(u'\n'));
    return DropData(data, Target, Actions);
  }
  bool DropData(const QMimeData& Data, QWidget* Target, Qt::DropActions Actions = Qt::CopyAction) {
    QApplication::processEvents();  // the controls laid out as the user sees them
    if (!Target) Target = Find<QScrollArea>("ScrollBox")->viewport();
    const QPoint at = Target->mapTo(Form.get(), Target->rect().center());
    QWindow* window = Form->windowHandle();
    QDragEnterEvent enter(at, Actions, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(window, &leave);
      return false;
    }
    // Never a move: the dragging program would take the file away.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(at, Actions, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    EXPECT_TRUE(drop.isAccepted());
    QTest::qWait(20);
    return true;
  }
  std::string Loaded() { return Form->Document().LoadFileName(); }
};

TEST_F(DropTest, ADroppedModelOrTreeDocumentOpens) {
  fs::copy_file(Bicycle, Path("bike.VRN"));
  ASSERT_TRUE(Drop({Q(Path("bike.VRN"))}));
  EXPECT_EQ(Loaded(), Path("bike.VRN"));
  EXPECT_TRUE(Form->HasPicture());
  Dialogs->FileAnswers.push_back({true, Path("bike.vrt"), sfTreeDocument});
  Form->SaveAsClick();
  Form->OpenCommandLineFile(Path("bike.VRN"));
  // Also over the fields, whose text boxes would take the file's name.
  for (QWidget* target : {static_cast<QWidget*>(Find<QComboBox>("ZoomBox")->lineEdit()),
                          static_cast<QWidget*>(Find<QSpinBox>("NodeSep"))}) {
    Form->OpenCommandLineFile(Path("bike.VRN"));
    ASSERT_TRUE(Drop({Q(Path("bike.vrt"))}, target)) << target->objectName().toStdString();
    EXPECT_EQ(Loaded(), Path("bike.vrt"));
    EXPECT_EQ(Form->Document().SaveFileName(), Path("bike.vrt"));
  }
  EXPECT_EQ(Form->RecentFiles(), QStringList({Q(Path("bike.vrt")), Q(Path("bike.VRN"))}));
  EXPECT_TRUE(Dialogs->Errors.empty());
  EXPECT_FALSE(Form->statusBar()->currentMessage().contains("ignored"));
}

TEST_F(DropTest, OfSeveralFilesTheFirstOpensAndTheStatusBarSaysSo) {
  fs::copy_file(Bicycle, Path("bike.vrn"));
  fs::copy_file(Bicycle, Path("other.vrn"));
  std::ofstream(Path("notes.txt")) << "notes";
  ASSERT_TRUE(Drop({Q(Path("notes.txt")), Q(Path("bike.vrn")), Q(Path("other.vrn"))}));
  EXPECT_EQ(Loaded(), Path("bike.vrn"));
  EXPECT_EQ(Form->statusBar()->currentMessage().toStdString(), Fmt(SDropIgnored, "bike.vrn", 2));
  ASSERT_TRUE(Drop({Q(Path("other.vrn")), Q(Path("bike.vrn"))}));
  EXPECT_EQ(Loaded(), Path("other.vrn"));
  EXPECT_EQ(Form->statusBar()->currentMessage().toStdString(), Fmt(SDropOneIgnored, "other.vrn"));
}

TEST_F(DropTest, ADropAsksAboutUnsavedChangesFirst) {
  Form->OpenCommandLineFile(Bicycle);
  fs::copy_file(Bicycle, Path("bike.vrn"));
  Find<QSpinBox>("NodeSep")->setValue(33);
  ASSERT_TRUE(Drop({Q(Path("bike.vrn"))}));  // Cancel
  EXPECT_EQ(Dialogs->Questions.size(), 1u);
  EXPECT_EQ(Loaded(), ExpandFileName(Bicycle));
  Dialogs->Answers.push_back(TAnswer::No);
  ASSERT_TRUE(Drop({Q(Path("bike.vrn"))}));
  EXPECT_EQ(Dialogs->Questions.size(), 2u);
  EXPECT_EQ(Loaded(), Path("bike.vrn"));
}

TEST_F(DropTest, OtherDropsAreRefused) {
  OpenBicycle();
  std::ofstream(Path("notes.txt")) << "notes";
  fs::copy_file(Bicycle, Path("bike.vrn"));
  EXPECT_FALSE(Drop({Q(Path("notes.txt"))}));
  // Also by a text box, which would take the name as text.
  EXPECT_FALSE(Drop({Q(Path("notes.txt"))}, Find<QComboBox>("ZoomBox")->lineEdit()));
  EXPECT_EQ(Find<QComboBox>("ZoomBox")->currentText(), "100%");
  QMimeData text;
  text.setText("some text");
  EXPECT_FALSE(DropData(text, nullptr));
  // Only a move offered: refused rather than letting the file go.
  EXPECT_FALSE(Drop({Q(Path("bike.vrn"))}, nullptr, Qt::MoveAction));
  QMimeData web;
  web.setUrls({QUrl("https://example.org/holiday.vrn")});
  EXPECT_FALSE(DropData(web, nullptr));
  EXPECT_EQ(Loaded(), ExpandFileName(Bicycle));
  EXPECT_TRUE(Dialogs->Errors.empty());
}

}  // namespace
}  // namespace vt
