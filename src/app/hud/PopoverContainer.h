#pragma once

#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

namespace tavolet {

class HUDView;

/// The popover panel's content: holds the HUD view and plays its opening, a spring from 0.6 of
/// its size to full size about the top corner nearest the ring. While the spring runs a snapshot
/// of the view is drawn scaled; the live view returns when it settles.
class PopoverContainer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double startScale = 0.6;

    explicit PopoverContainer(HUDView *view, QWidget *parent = nullptr);

    HUDView *view() const { return m_view; }
    /// Starts the spring; `pivotAtRight` grows from the top-right corner, else the top-left one.
    void playOpening(bool pivotAtRight);
    void stopOpening();
    bool isOpening() const { return m_spring.state() == QAbstractAnimation::Running; }
    /// The spring's length: its settling time, at least the 0.18 s of the fade.
    static int springMilliseconds();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HUDView *m_view;
    QVariantAnimation m_spring;
    QPixmap m_snapshot;
    QPointF m_pivot;
    double m_scale = 1;
};

} // namespace tavolet
