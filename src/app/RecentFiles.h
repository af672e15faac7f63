// The files the user opened or saved last, newest first, for the File menu,
// and the names the window can open by their extension.
#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace vt {

inline constexpr int MaxRecentFiles = 8;
inline constexpr const char* SRecentFileMissing =
    "The file \"%s\" no longer exists. It has been removed from the recent files.";

// A model (".vrn") or a tree document (".vrt"), in any letter case: the
// files the window opens from the recent list or a drop.
bool IsOpenableFileName(const QString& FileName);

// The menu caption of the recent file at Index (from 0): "&1 holiday.vrn";
// an "&" of the name shows as itself.
QString RecentFileCaption(int Index, const QString& FileName);

class TRecentFiles {
 public:
  const QStringList& Files() const { return FFiles; }
  // FileName moves to the front, once; the oldest beyond MaxRecentFiles go.
  void Add(const QString& FileName);
  // True when FileName was in the list.
  bool Remove(const QString& FileName);

  // The list under Key; names that are no models or tree documents, and
  // doubles, are left out.
  void Load(const QSettings& Settings, const QString& Key);
  void Save(QSettings& Settings, const QString& Key) const;

 private:
  QStringList FFiles;
};

}  // namespace vt
