#pragma once

#include <QWidget>

namespace tavolet {

/// A thin capsule track with the done part in the accent colour.
class ProgressBar final : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget *parent = nullptr);

    double fraction() const { return m_fraction; }
    /// The part drawn, clamped to 0…1 when painting.
    void setFraction(double fraction);

    QSize sizeHint() const override { return { 120, 4 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0;
};

} // namespace tavolet
