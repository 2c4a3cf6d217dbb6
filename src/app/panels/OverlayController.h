#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace tavolet {

class OverlayPanel;

/// Short messages in the middle of every screen: shown at once for one second, then faded out
/// over 0.3 s. A newer message replaces an older one immediately, and only the newest message's
/// completion ever runs.
class OverlayController final : public QObject
{
    Q_OBJECT

public:
    static constexpr int shownMilliseconds = 1000;
    static constexpr int fadeMilliseconds = 300;

    explicit OverlayController(QObject *parent = nullptr);
    ~OverlayController() override;

    void show(const QString &message, std::function<void()> completion = {});

    int generation() const { return m_generation; }
    QList<OverlayPanel *> panels() const;

private:
    void fadeOut(int generation, std::function<void()> completion);
    void dismissAll();

    QList<QPointer<OverlayPanel>> m_panels;
    int m_generation = 0;
};

} // namespace tavolet
