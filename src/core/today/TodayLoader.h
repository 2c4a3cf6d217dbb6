#pragma once

#include "focus/FocusStatus.h"
#include "focus/Instant.h"
#include "today/MineResponse.h"
#include "today/ProjectRef.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tavolet {

class TodayViewModel;

/// Reads what the today window shows: the status with the cards and projects, the cards alone,
/// the sprint candidates, and once a day the autofill that prepares the day's scrums. It
/// publishes through the view model that owns it and lives as long as that model.
class TodayLoader final
{
public:
    explicit TodayLoader(TodayViewModel &model);
    ~TodayLoader();

    /// Whether autofill turned out to be missing from the installed tool (for the whole process).
    static bool autofillUnavailable();
    static void resetAutofillUnavailable();

    /// Status, cards, projects and candidates.
    QCoro::Task<> load();
    /// Cards, projects and candidates only; a failure becomes the notice.
    QCoro::Task<> reloadCards();
    /// The candidates of every card, or of the card `only`.
    QCoro::Task<> loadCandidates(std::optional<QString> only);

    /// The carry-over of the last status read, which every change of the board recommends from.
    const QList<FocusStatus::CarryOver> &lastCarryOver() const { return m_lastCarryOver; }

private:
    struct Cards
    {
        MineResponse mine;
        QList<ProjectRef> projects;
    };
    /// The autofill read in flight, which concurrent mine reads join.
    struct AutofillRead;

    QCoro::Task<Cards> readCards();
    bool wantsAutofill(const QString &today, Instant at) const;
    QCoro::Task<MineResponse> readMine();
    QCoro::Task<QList<ProjectRef>> readProjects();
    void failLoad(const std::exception_ptr &error);
    void updateRecommendation(bool sessionActive);

    TodayViewModel &m_model;
    std::shared_ptr<AutofillRead> m_autofillTask;
    bool m_recommendationSpent = false;
    QList<FocusStatus::CarryOver> m_lastCarryOver;
};

} // namespace tavolet
