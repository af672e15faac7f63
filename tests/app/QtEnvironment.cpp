// One application object for the whole test program, on the platform the
// test runs with (offscreen, or xcb under tools/with-xserver). The program
// keeps its settings in a folder of its own, never the user's, and every
// test starts with none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace {

class TQtEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "vt_qt_tests";
    static char* argv[] = {name, nullptr};
    // The names the program sets in main, so that the settings are found
    // where the window looks for them.
    QCoreApplication::setOrganizationName(QStringLiteral("VarnTree"));
    QCoreApplication::setApplicationName(QStringLiteral("VarnTree"));
    QStandardPaths::setTestModeEnabled(true);
    FSettingsDir = std::make_unique<QTemporaryDir>();
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(format, scope, FSettingsDir->path());
    if (!QApplication::instance()) FApplication = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    FApplication.reset();
    FSettingsDir.reset();
  }

 private:
  std::unique_ptr<QTemporaryDir> FSettingsDir;
  std::unique_ptr<QApplication> FApplication;
};
[[maybe_unused]] testing::Environment* const QtEnvironment =
    testing::AddGlobalTestEnvironment(new TQtEnvironment);

// Every test starts without the settings of the tests before it.
class TEmptySettings : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { QSettings().clear(); }
};
[[maybe_unused]] const bool EmptySettingsInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new TEmptySettings);
  return true;
}();

}  // namespace
