#pragma once

#include "panels/BreakPanelContent.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QScreen;
class QVariantAnimation;

namespace tavolet {

class BreakPanelView;
class HUDPanel;

/// The break card on every screen: one panel per screen while a break runs, rebuilt whenever a
/// screen is added, removed or changes its geometry, faded in and out over 0.2 s (at once when
/// the desktop asks for less motion). Its button runs `onReturn` once at a time and shows the
/// failure message under it. Main thread only.
class BreakPanelController final : public QObject
{
    Q_OBJECT

public:
    /// Ends the break; answers the failure message to show, or nothing.
    using ReturnAction = std::function<QCoro::Task<std::optional<QString>>()>;

    static constexpr int fadeMilliseconds = 200;

    struct Card
    {
        QPointer<HUDPanel> panel;
        QPointer<BreakPanelView> view;
    };

    explicit BreakPanelController(QObject *parent = nullptr);
    ~BreakPanelController() override;

    void setOnReturn(ReturnAction action) { m_onReturn = std::move(action); }

    /// Applies the card's content; absent hides the card.
    void update(const std::optional<BreakPanelContent> &content);

    const QList<Card> &panels() const { return m_panels; }
    const std::optional<BreakPanelContent> &content() const { return m_content; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &errorLine() const { return m_errorLine; }

    /// The button's action: ignored while the previous one still runs.
    void returnPressed();

private:
    void rebuild();
    /// Coalesces the several signals one screen change brings into one rebuild.
    void scheduleRebuild();
    void watchScreen(QScreen *screen);
    void hide();
    void showStateOnViews();
    void stopFadeIn();
    static QCoro::Task<> runReturn(QPointer<BreakPanelController> self, ReturnAction action, QString breakId);

    ReturnAction m_onReturn;
    QList<Card> m_panels;
    std::optional<BreakPanelContent> m_content;
    bool m_busy = false;
    std::optional<QString> m_errorLine;
    bool m_rebuildPending = false;
    QPointer<QVariantAnimation> m_fadeIn;
};

} // namespace tavolet
