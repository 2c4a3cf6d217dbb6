#pragma once

#include <QFont>
#include <QLabel>
#include <functional>

namespace tavolet {

/// One line of the popover: never wraps, cut at the tail with an ellipsis when too long. With
/// `onClick` set, a press anywhere on it calls the callback instead of anything else.
class HUDLabel final : public QLabel
{
    Q_OBJECT

public:
    HUDLabel(const QFont &font, const QColor &colour, QWidget *parent = nullptr);

    std::function<void()> onClick;

    /// The whole text (the label shows as much of it as fits), then `suffix`, which always shows.
    QString fullText() const { return m_text + m_suffix; }
    void setFullText(const QString &text, const QString &suffix = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_text;
    QString m_suffix;
};

} // namespace tavolet
