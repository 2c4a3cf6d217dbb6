#pragma once

#include "today/TodayBoard.h"

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

namespace tavolet {

class TodayViewModel;

/// The today window's session operations: the start plan (finish the timed-out session, then
/// start), the extension and switching recording on. One runs at a time, shown as "starting";
/// loads asked for meanwhile run once it ends. It publishes through the view model that owns it
/// and lives as long as that model.
class TodaySessionRunner final
{
public:
    explicit TodaySessionRunner(TodayViewModel &model);

    QCoro::Task<> start();
    QCoro::Task<> extend();
    QCoro::Task<> enable();
    /// A load was asked for while an operation runs: it runs once, when the operation ends.
    void reloadWhenDone() { m_reloadAfterBusy = true; }

private:
    enum class StartOutcome { started, failed, conflict };

    QCoro::Task<bool> finish(QString outcome);
    QCoro::Task<StartOutcome> startSession(TodayBoard copy, int minutes);
    void handleFocusFailure(const std::exception_ptr &error);
    void endBusy();

    TodayViewModel &m_model;
    bool m_reloadAfterBusy = false;
};

} // namespace tavolet
