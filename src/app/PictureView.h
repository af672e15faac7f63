// The picture area's image: paints the recorded metafile at the zoom, only
// the records that reach into the part being painted, so a large picture
// redraws fast and needs no bitmap of its own. Over the picture it outlines
// the picked node; the outline is the view's alone and never enters the
// picture. Clicks, the context menu and tooltips are handed on in picture
// pixels.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "graphics/Metafile.h"
#include "graphics/TextMeasurer.h"

namespace vt {

class TPictureView : public QWidget {
 public:
  TPictureView(const TTextMeasurer& AMeasurer, QWidget* AParent = nullptr);

  // The picture shown; borrowed, nil for none. The widget keeps its size
  // until SetZoomedSize.
  const TMetafile* Picture() const { return FPicture; }
  void SetPicture(const TMetafile* Value);
  // The size of the picture at ZoomPercent, each side rounded halves to even.
  static QSize ZoomedSize(const TMetafile& Picture, int ZoomPercent);
  // Paints the picture stretched to the widget's size.
  void paintEvent(QPaintEvent* Event) override;

  // The rectangle of the picked node in picture pixels, outlined over the
  // picture; none for no pick.
  const std::optional<TRect>& PickOutline() const { return FPickOutline; }
  void SetPickOutline(const std::optional<TRect>& Value);
  // The picture pixel under the widget point At; none without a picture.
  std::optional<TPoint> PicturePointAt(const QPoint& At) const;
  // Where the picture rectangle R shows in the widget.
  QRect WidgetRect(const TRect& R) const;

  // A tooltip: its text (empty for none) and the picture rectangle it
  // belongs to, so that it goes when the pointer leaves that.
  struct TTip {
    QString Text;
    TRect Area;
  };
  // Called with picture points, only while there is a picture.
  std::function<void(const TPoint&)> OnClick;
  std::function<void(const TPoint&)> OnDoubleClick;
  std::function<void(const TPoint&, const QPoint& Global)> OnContextMenu;
  std::function<TTip(const TPoint&)> OnToolTip;

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  bool event(QEvent* Event) override;

 private:
  void PaintPickOutline(QPainter& Painter) const;

  const TTextMeasurer& FMeasurer;
  const TMetafile* FPicture = nullptr;
  std::optional<TRect> FPickOutline;
};

// Plays the records of Picture that may touch Visible (in picture pixels) on
// Canvas; the others only move the pen, so every line still starts where it
// should.
void PlayVisible(const TMetafile& Picture, TCanvas& Canvas, const TRect& Visible);

}  // namespace vt
