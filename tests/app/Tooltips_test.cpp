// The tooltips of the window's controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>

#include "WindowFixture.h"

namespace vt {
namespace {

// Every control of the Tree and Node pages and every box of the toolbar
// says in a few words what it is for.
TEST_F(WindowTest, EveryFieldHasATooltip) {
  OpenBicycle();
  std::vector<QWidget*> fields;
  for (const char* page : {"TreePage", "NodePage"})
    for (QWidget* w : Find<QWidget>(page)->findChildren<QWidget*>()) {
      QWidget* parent = w->parentWidget();
      // The parts of a compound control (a spin box's text, a tab bar's
      // scroll buttons) are the control's.
      if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent) ||
          qobject_cast<QTabBar*>(parent))
        continue;
      if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
          qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w))
        fields.push_back(w);
    }
  for (const char* box : {"ZoomBox", "OrientationBox", "MethodBox"}) fields.push_back(Find<QWidget>(box));
  EXPECT_GT(fields.size(), 50u);
  for (QWidget* w : fields) {
    const QString tip = w->toolTip();
    const QString name = w->objectName().isEmpty() ? w->property("text").toString() : w->objectName();
    EXPECT_FALSE(tip.isEmpty()) << name.toStdString();
    EXPECT_LE(tip.split(u' ').size(), 8) << name.toStdString() << ": " << tip.toStdString();
  }
}

}  // namespace
}  // namespace vt
