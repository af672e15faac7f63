/*
 * Keeps a list of at most MaxRecentFiles names, newest first, and moves it to and from QSettings
 * under a key the caller gives. Add keeps each name once and drops the oldest past the limit. Load
 * also keeps each name once and skips names that IsOpenableFileName rejects.
 */
#include "app/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

#include "document/Document.h"

namespace vt {

bool IsOpenableFileName(const QString& FileName) {
  const std::string name = FileName.toStdString();
  return IsModelFileName(name) || IsTreeDocumentName(name);
}

QString RecentFileCaption(int Index, const QString& FileName) {
  QString name = QFileInfo(FileName).fileName();
  // Doubled so that the menu shows the ampersand instead of taking it as a mnemonic: "a&b.vrn" at
  // index 0 gives "&1 a&&b.vrn".
  name.replace(u'&', QStringLiteral("&&"));
  return QStringLiteral("&%1 %2").arg(Index + 1).arg(name);
}

void TRecentFiles::Add(const QString& FileName) {
  if (FileName.isEmpty()) return;
  FFiles.removeAll(FileName);
  FFiles.prepend(FileName);
  while (FFiles.size() > MaxRecentFiles) FFiles.removeLast();
}

bool TRecentFiles::Remove(const QString& FileName) {
  return FFiles.removeAll(FileName) > 0;
}

void TRecentFiles::Load(const QSettings& Settings, const QString& Key) {
  FFiles.clear();
  for (const QString& file : Settings.value(Key).toStringList())
    if (IsOpenableFileName(file) && !FFiles.contains(file) && FFiles.size() < MaxRecentFiles)
      FFiles.append(file);
}

void TRecentFiles::Save(QSettings& Settings, const QString& Key) const {
  Settings.setValue(Key, FFiles);
}

}  // namespace vt
