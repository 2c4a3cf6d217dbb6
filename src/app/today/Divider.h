#pragma once

#include <QWidget>

namespace tavolet {

/// A one-pixel separator line in the appearance's separator colour.
class Divider final : public QWidget
{
    Q_OBJECT

public:
    explicit Divider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavolet
