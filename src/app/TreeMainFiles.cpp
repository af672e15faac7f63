// The main window's ways to files besides the dialogs: the recent files
// under File, files dropped on the window, and the state the window keeps
// between runs (size and place, the side panel's width, the dialogs' last
// folders and the last save format).
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "app/TreeMain.h"
#include "foundation/Utils.h"

namespace vt {

namespace {

// Keys of the settings.
const QString KeyRecentFiles = QStringLiteral("RecentFiles");
const QString KeyGeometry = QStringLiteral("Window/Geometry");
const QString KeySidePanelWidth = QStringLiteral("Window/SidePanelWidth");
const QString KeyOpenFolder = QStringLiteral("Dialogs/OpenFolder");
const QString KeySaveFolder = QStringLiteral("Dialogs/SaveFolder");
const QString KeySaveFilterIndex = QStringLiteral("Dialogs/SaveFilterIndex");

// How many formats the save dialog offers.
int SaveFilterCount() {
  return static_cast<int>(QString::fromUtf8(SSaveFilter).split(u'|').size() / 2);
}

std::string FolderOf(const std::string& FileName) {
  return QFileInfo(QString::fromStdString(FileName)).absolutePath().toStdString();
}

// The local files of a drag, in their order.
QStringList LocalFiles(const QMimeData* Data) {
  QStringList files;
  if (Data && Data->hasUrls())
    for (const QUrl& url : Data->urls())
      if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

bool HasOpenableFile(const QStringList& Files) {
  return std::any_of(Files.begin(), Files.end(), [](const QString& F) { return IsOpenableFileName(F); });
}

// Takes drags of models and tree documents for the window, also over the
// text boxes, which would take a file's name as text; refuses drags of
// other files. Text dragged into a text box stays the text box's.
class TFileDropFilter : public QObject {
 public:
  explicit TFileDropFilter(TVarnTreeForm& AForm) : QObject(&AForm), FForm(AForm) {}

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        break;
      default:
        return false;
    }
    auto* drag = static_cast<QDropEvent*>(Event);
    const QStringList files = LocalFiles(drag->mimeData());
    if (files.isEmpty()) return false;
    // A copy, never a move: the dragging program must not take the file
    // away.
    const Qt::DropActions actions = drag->possibleActions();
    const Qt::DropAction action = actions & Qt::CopyAction   ? Qt::CopyAction
                                  : actions & Qt::LinkAction ? Qt::LinkAction
                                                             : Qt::IgnoreAction;
    if (!HasOpenableFile(files) || action == Qt::IgnoreAction) {
      drag->ignore();
      return true;
    }
    drag->setDropAction(action);
    drag->accept();
    if (Event->type() == QEvent::Drop) {
      QList<QUrl> urls;
      for (const QString& file : files) urls << QUrl::fromLocalFile(file);
      // Opened once the drop has ended, so that the dragging program does
      // not wait for the questions the opening may ask.
      QTimer::singleShot(0, &FForm, [form = &FForm, urls] {
        form->RunCommand([form, &urls] { form->OpenDroppedFiles(urls); });
      });
    }
    return true;
  }

 private:
  TVarnTreeForm& FForm;
};

}  // namespace

void TVarnTreeForm::SetUpFiles() {
  // The recent files go between the file commands and Exit, after a
  // separator of their own.
  auto* file = menuBar()->findChild<QMenu*>(QStringLiteral("FileMenu"));
  for (int i = 0; i < MaxRecentFiles; ++i) {
    auto* item = new QAction(this);
    item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
    connect(item, &QAction::triggered, this, [this, i] { RunCommand([this, i] { OpenRecentFile(i); }); });
    file->insertAction(ExitItem, item);
    RecentFileItems.push_back(item);
  }
  RecentFilesSeparator = file->insertSeparator(ExitItem);

  setAcceptDrops(true);
  auto* drops = new TFileDropFilter(*this);
  installEventFilter(drops);
  for (QLineEdit* edit : findChildren<QLineEdit*>())
    if (edit->window() == this) edit->installEventFilter(drops);

  const QSettings settings;
  FRecentFiles.Load(settings, KeyRecentFiles);
  UpdateRecentFilesMenu();
  FOpenFolder = settings.value(KeyOpenFolder).toString().toStdString();
  FSaveFolder = settings.value(KeySaveFolder).toString().toStdString();
  bool ok = false;
  const int filter = settings.value(KeySaveFilterIndex).toInt(&ok);
  if (ok && filter >= 1 && filter <= SaveFilterCount()) FSaveFilterIndex = filter;
  // The place of the last run, moved onto a screen that exists now.
  if (settings.contains(KeyGeometry)) restoreGeometry(settings.value(KeyGeometry).toByteArray());
  const int panel = settings.value(KeySidePanelWidth).toInt(&ok);
  if (ok && panel > 0) {
    const int total = std::max(SideSplitter->width(), width());
    SideSplitter->setSizes({std::max(total - panel, 1), panel});
  }
}

void TVarnTreeForm::SaveWindowState() {
  QSettings settings;
  settings.setValue(KeyGeometry, saveGeometry());
  settings.setValue(KeySidePanelWidth, SideSplitter->sizes().value(1, MainPageControl->width()));
}

void TVarnTreeForm::UpdateRecentFilesMenu() {
  const QStringList& files = FRecentFiles.Files();
  for (int i = 0; i < MaxRecentFiles; ++i) {
    QAction* item = RecentFileItems[static_cast<std::size_t>(i)];
    const bool used = i < files.size();
    item->setVisible(used);
    item->setText(used ? RecentFileCaption(i, files[i]) : QString());
    item->setStatusTip(used ? files[i] : QString());
    item->setToolTip(used ? files[i] : QString());
  }
  RecentFilesSeparator->setVisible(!files.isEmpty());
}

void TVarnTreeForm::AddRecentFile(const std::string& FileName) {
  FRecentFiles.Add(QString::fromStdString(FileName));
  QSettings settings;
  FRecentFiles.Save(settings, KeyRecentFiles);
  UpdateRecentFilesMenu();
}

void TVarnTreeForm::RememberOpenChoice(const std::string& FileName) {
  FOpenFolder = FolderOf(FileName);
  QSettings().setValue(KeyOpenFolder, QString::fromStdString(FOpenFolder));
}

void TVarnTreeForm::RememberSaveChoice(const std::string& FileName) {
  FSaveFolder = FolderOf(FileName);
  QSettings settings;
  settings.setValue(KeySaveFolder, QString::fromStdString(FSaveFolder));
  settings.setValue(KeySaveFilterIndex, FSaveFilterIndex);
}

void TVarnTreeForm::OpenFileOfKind(const std::string& FileName) {
  const std::string path = ExpandFileName(FileName);
  FDocument->LoadFileOfKind(path);
  TreeLoaded();
  ResetUndo();
  AddRecentFile(path);
}

void TVarnTreeForm::OpenRecentFile(int Index) {
  const QStringList& files = FRecentFiles.Files();
  if (Index < 0 || Index >= files.size()) return;
  const QString file = files[Index];
  if (!QFileInfo(file).isFile()) {
    FRecentFiles.Remove(file);
    QSettings settings;
    FRecentFiles.Save(settings, KeyRecentFiles);
    UpdateRecentFilesMenu();
    FDialogs->ShowError(Fmt(SRecentFileMissing, file.toStdString()));
    return;
  }
  CheckFileSave();
  OpenFileOfKind(file.toStdString());
}

void TVarnTreeForm::OpenDroppedFiles(const QList<QUrl>& Urls) {
  const auto first = std::find_if(Urls.begin(), Urls.end(), [](const QUrl& U) {
    return U.isLocalFile() && IsOpenableFileName(U.toLocalFile());
  });
  if (first == Urls.end()) return;
  CheckFileSave();
  const std::string file = first->toLocalFile().toStdString();
  OpenFileOfKind(file);
  const auto others = Urls.size() - 1;
  if (others > 0) {
    const std::string name = QFileInfo(first->toLocalFile()).fileName().toStdString();
    statusBar()->showMessage(
        QString::fromStdString(others == 1 ? Fmt(SDropOneIgnored, name)
                                           : Fmt(SDropIgnored, name, static_cast<int>(others))),
        StatusMessageMilliseconds);
  }
}

}  // namespace vt
