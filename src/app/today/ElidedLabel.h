#pragma once

#include <QString>
#include <QWidget>

namespace tavolet {

/// One line of text cut at the tail with "…" when it does not fit; the whole text stays
/// available to assistive technology.
class ElidedLabel final : public QWidget
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    /// Whether the text was cut at the current width.
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
};

} // namespace tavolet
