#pragma once
// The class library's panel: a coloured area with an optional centred caption and a raised or
// lowered bevel, whose child controls are placed by the align rule (Layout()). GUI thread only.
#include <QFrame>

#include "platform/gui/align.h"
#include "platform/gui/colors.h"

namespace gui {

enum class TBevel { bvNone, bvLowered, bvRaised };

class TPanel : public QFrame {
public:
    explicit TPanel(QWidget* parent = nullptr);

    TAlignLayout* Layout() const { return layout_; }
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    void SetBevelOuter(TBevel bevel);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TAlignLayout* layout_;
    QString caption_;
    TColor color_ = clBtnFace;
};

} // namespace gui
