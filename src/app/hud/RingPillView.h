#pragma once

#include "hud/RingPill.h"

#include <QFont>
#include <QWidget>
#include <optional>

namespace tavolet {

/// The small text pill under the ring: remaining minutes and percent, the overtime, the break
/// clock or the login state, on a tint of its tone. Takes no clicks itself (the panel does).
class RingPillView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 9;

    explicit RingPillView(QWidget *parent = nullptr);

    /// The pill's font: 11-point semibold.
    static QFont pillFont();

    void apply(const RingPill &pill);
    const std::optional<RingPill> &shown() const { return m_shown; }
    /// The text's width in the pill font, rounded up to a whole point.
    double textWidth() const { return m_textWidth; }
    int repaints() const { return m_repaints; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<RingPill> m_shown;
    double m_textWidth = 0;
    int m_repaints = 0;
};

} // namespace tavolet
