#pragma once

#include "today/BoardKind.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

class QPainter;

namespace tavolet {

/// A small labelled badge: text in its ink on a rounded fill. Rows paint their chips with
/// `paint` (a row holds no widget per badge); other places use the widget.
class Chip final : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        QString text;
        QColor ink;
        QColor fill;
        friend bool operator==(const Look &, const Look &) = default;
    };

    /// "집중": the item will be worked on in the next session.
    static Look focus(const QPalette &palette);
    /// "추천": the recommended next item.
    static Look recommended(const QPalette &palette);
    /// "스프린트" or "회오리" in the kind's ink.
    static Look kind(BoardKind kind, const QPalette &palette);

    static QFont font();
    static QSize sizeFor(const QString &text);
    /// Paints the chip with its top-left corner at `origin`; returns the rectangle it took.
    static QRectF paint(QPainter &painter, const Look &look, QPointF origin);

    explicit Chip(const Look &look, QWidget *parent = nullptr);

    const Look &look() const { return m_look; }
    void setLook(const Look &look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

} // namespace tavolet
