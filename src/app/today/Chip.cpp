/*
 * Measures and draws small badges. The static functions build a Look from a palette and paint it
 * with any painter, while the widget form stores a Look and draws through the same paint(), so
 * both forms come out alike. A Look holds finished colours, so a palette change needs a new one.
 */
#include "today/Chip.h"

#include "today/TodayStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavolet {

namespace {
constexpr int horizontalPadding = 6;
constexpr int verticalPadding = 2;
constexpr double cornerRadius = 4;
} // namespace

Chip::Look Chip::focus(const QPalette &palette)
{
    return { QStringLiteral("집중"), TodayStyle::focusText(palette), TodayStyle::focusFill(palette) };
}

Chip::Look Chip::recommended(const QPalette &palette)
{
    const QColor muted = TodayStyle::mutedText(palette);
    return { QStringLiteral("추천"), muted, TodayStyle::withOpacity(muted, 0.12) };
}

Chip::Look Chip::kind(BoardKind kind, const QPalette &palette)
{
    const QColor ink
        = kind == BoardKind::sprint ? TodayStyle::sprintInk(palette) : TodayStyle::whirlwindInk(palette);
    return { kind == BoardKind::sprint ? QStringLiteral("스프린트") : QStringLiteral("회오리"), ink,
        TodayStyle::withOpacity(ink, 0.14) };
}

QFont Chip::font()
{
    return TodayStyle::font(11, QFont::DemiBold);
}

// Text 30 pixels wide in a font 13 pixels high gives 30 + 12 = 42 by 13 + 4 = 17.
QSize Chip::sizeFor(const QString &text)
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(text) + 2 * horizontalPadding,
        metrics.height() + 2 * verticalPadding };
}

// Saves and restores the painter, so the caller's font, pen and render hints survive. The returned
// box lets the caller place what follows the chip.
QRectF Chip::paint(QPainter &painter, const Look &look, QPointF origin)
{
    const QRectF box(origin, QSizeF(sizeFor(look.text)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, look.fill);
    painter.setFont(font());
    painter.setPen(look.ink);
    painter.drawText(box, Qt::AlignCenter, look.text);
    painter.restore();
    return box;
}

Chip::Chip(const Look &look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(look.text);
}

void Chip::setLook(const Look &look)
{
    if (look == m_look)
        return;
    // Only the text affects the size, so a change of colours alone repaints without a new layout
    // pass.
    const bool resized = look.text != m_look.text;
    m_look = look;
    setAccessibleName(look.text);
    if (resized)
        updateGeometry();
    update();
}

QSize Chip::sizeHint() const
{
    return sizeFor(m_look.text);
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QSize size = sizeFor(m_look.text);
    // Centres the chip vertically at the left edge: in a widget 21 high, a chip 17 high starts at
    // 2.
    paint(painter, m_look, QPointF(0, (height() - size.height()) / 2.0));
}

} // namespace tavolet
