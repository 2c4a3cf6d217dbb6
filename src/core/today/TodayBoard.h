#pragma once

#include "focus/FocusMinutes.h"
#include "focus/FocusStatus.h"
#include "today/BoardCard.h"
#include "today/BoardCommand.h"
#include "today/BoardKind.h"
#include "today/BoardRow.h"
#include "today/ItemRef.h"
#include "today/MineResponse.h"
#include "today/ProjectRef.h"
#include "today/SprintCandidate.h"
#include "today/TimesUpCurrent.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavolet {

/// The today window's model: one card per scrum of the day, the items picked for the next focus
/// session, free texts carried over from the previous one, the recommended item, the planned
/// minutes as typed, and what is left of a session whose time ran out.
class TodayBoard
{
public:
    using Kind = BoardKind;
    using Row = BoardRow;
    using Card = BoardCard;
    using TimesUpCurrent = tavolet::TimesUpCurrent;
    using CarryOver = FocusStatus::CarryOver;

    /// Most items (selected rows plus carried texts) a session may start with.
    static constexpr int maxSelection = 20;
    static constexpr int maxItemsPerScrum = BoardCard::maxItems;
    /// Longest free text, in UTF-16 code units.
    static constexpr int maxTextLength = 500;

    QList<Card> cards;
    QList<ProjectRef> projectsWithoutScrum;
    QSet<ItemRef> selection;
    QStringList carriedTexts;
    std::optional<ItemRef> recommended;
    QString minutesText = QStringLiteral("120");
    bool sessionActive = false;
    std::optional<TimesUpCurrent> timesUp;
    std::optional<QString> memberId;

    /// The board of an empty day: no cards, nothing selected.
    TodayBoard() = default;
    /// A fresh board; carried-over items that are still open start selected.
    TodayBoard(
        const MineResponse &mine, const QList<CarryOver> &carryOver, const QList<ProjectRef> &projects);
    /// A fresh board without carry-over that keeps the minutes typed on `previous`.
    static TodayBoard firstLoad(
        const MineResponse &mine, const QList<ProjectRef> &projects, const TodayBoard &previous);

    /// New cards and projects; the selection keeps only items that are still open.
    void reload(const MineResponse &mine, const QList<ProjectRef> &projects);
    /// Follows a status read: reloads the cards or rebuilds the whole board from the carry-over,
    /// depending on how the session and the carry-over changed.
    void refresh(const MineResponse &mine, const QList<CarryOver> &carryOver,
        const QList<ProjectRef> &projects, bool sessionActive);
    /// Replaces the card of a scrum a write command answered with.
    void apply(const MineResponse::Scrum &scrum);

    bool toggleSelection(const ItemRef &ref);
    void dropCarriedText(qsizetype index);

    void beginTimesUp(const QList<FocusStatus::Item> &items, bool keepCurrent);
    void setKeepCurrent(bool keep);
    void endTimesUp(bool sessionEnded);

    /// Updates `recommended`; returns whether the recommendation was also selected.
    bool recommend(const QList<CarryOver> &carryOver, bool preselect);

    void stepMinutes(int delta);

    bool isSelectable(const ItemRef &ref) const;
    bool isSelected(const ItemRef &ref) const { return selection.contains(ref); }
    qsizetype selectedCount() const { return selection.size() + carriedTexts.size(); }
    bool isTimesUp() const { return timesUp.has_value(); }
    bool selectionLocked() const { return sessionActive && !timesUp; }
    bool canStart() const;
    FocusMinutes::Result minutesResult() const { return FocusMinutes::parse(minutesText); }

    /// The input of "focus" "start": selected rows in board order, then the carried texts.
    QJsonObject startInput(int minutes) const;

    /// The candidates with an identifier that no row of the card already carries.
    static QList<SprintCandidate> sprintChoices(const Card &card, const QList<SprintCandidate> &candidates);

    // Write commands (BoardCommand.cpp). Save commands replace the card's whole item list, so
    // every row is written back as read; they are absent when the change is not allowed.
    static BoardCommand checkCommand(const Card &card, const Row &row, bool done);
    static std::optional<BoardCommand> saveCommandAddingWhirlwind(const Card &card, const QString &text);
    static std::optional<BoardCommand> saveCommandAddingSprint(
        const Card &card, const QString &issueIdentifier);
    static std::optional<BoardCommand> saveCommandEditing(
        const Card &card, const QString &itemId, const QString &text);
    static std::optional<BoardCommand> saveCommandRemoving(const Card &card, const QString &itemId);
    static BoardCommand createScrumCommand(const QString &projectId, const QString &date);
    static BoardCommand candidatesCommand(const Card &card);
    /// Absent when the free text is acceptable, else the message to show.
    static std::optional<QString> textProblem(const QString &text);

    /// The next carry-over is taken as it comes, without rebuilding the selection.
    bool adoptsNextCarryOver() const { return m_adoptNextCarryOver; }
    /// The carry-over the current selection was built from.
    const QList<CarryOver> &appliedCarryOver() const { return m_appliedCarryOver; }

    friend bool operator==(const TodayBoard &, const TodayBoard &) = default;

private:
    bool isOpen(const ItemRef &ref) const;
    void pruneSelection();
    void rebuild(const MineResponse &mine, const QList<CarryOver> &carryOver,
        const QList<ProjectRef> &projects, bool sessionActive);

    bool m_adoptNextCarryOver = false;
    QList<CarryOver> m_appliedCarryOver;
};

} // namespace tavolet
