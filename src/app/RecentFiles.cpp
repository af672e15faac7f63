#include "app/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace vt {

namespace {

bool HasSuffix(const QString& FileName, const QString& Suffix) {
  return QFileInfo(FileName).suffix().compare(Suffix, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool IsModelFileName(const QString& FileName) {
  return HasSuffix(FileName, QStringLiteral("vrn"));
}

bool IsOpenableFileName(const QString& FileName) {
  return IsModelFileName(FileName) || HasSuffix(FileName, QStringLiteral("vrt"));
}

QString RecentFileCaption(int Index, const QString& FileName) {
  QString name = QFileInfo(FileName).fileName();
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
