#pragma once

#include "focus/FocusStatus.h"
#include "focus/Instant.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace tavolet {

/// Pure numbers and short texts derived from a status and the wall clock; every surface uses these
/// so that all of them show the same figures.
namespace StatusFormatter {

/// No session, nothing wrong.
inline const QString idleTitle = QStringLiteral("\u25CB");
/// The idle state in words, for the surfaces that have room for a line (the HUD, tool tips, the
/// menu's first line): the bare ring says nothing to someone who has not learnt it.
inline const QString idleLine = QStringLiteral("\u25CB 집중 없음");
/// The tool cannot be found, or the last status read failed.
inline const QString cliMissingTitle = QStringLiteral("\u26A0\uFE0E");
/// The login is not valid.
inline const QString loginExpiredTitle = QStringLiteral("로그인 만료");

/// Wire value of a break reason → its label, in menu order.
inline const QList<std::pair<QString, QString>> breakReasonLabels = {
    { QStringLiteral("restroom"), QStringLiteral("화장실") },
    { QStringLiteral("meeting"), QStringLiteral("회의") },
    { QStringLiteral("walk"), QStringLiteral("산책") },
    { QStringLiteral("other"), QStringLiteral("기타") },
};

/// Label of a reason the table does not know (including the empty one).
inline const QString unknownBreakLabel = QStringLiteral("휴식");

struct Remaining
{
    /// Planned minus worked seconds; negative when over time.
    qint64 seconds = 0;
    /// Remaining share of the plan, rounded half away from zero; negative when over time.
    qint64 percent = 0;
    friend bool operator==(const Remaining &, const Remaining &) = default;
};

/// Worked seconds of the running session advanced locally since the status arrived; frozen during
/// a break. Absent without a session.
std::optional<qint64> workedSeconds(const FocusStatus &status, Instant now);

/// Absent without a session.
std::optional<Remaining> remaining(const FocusStatus &status, Instant now);

/// Seconds since the running break began (never negative). Absent without a session or break.
std::optional<qint64> breakElapsedSeconds(const FocusStatus &status, Instant now);

/// The status-bar title of a status, e.g. "● 1:05 · 54%", "● +0:12 초과", "☕ 화장실 3:07".
QString title(const FocusStatus &status, Instant now);

/// A title as a line of text: the idle ring becomes `idleLine`, every other title is already words.
QString titleLine(const QString &title);

QString breakLabel(const QString &reason);

/// Hours, a colon and two-digit minutes; seconds are dropped (59 → "0:00").
QString hoursMinutes(qint64 seconds);

/// Minutes (not folded into hours), a colon and two-digit seconds (3725 → "62:05").
QString minutesSeconds(qint64 seconds);

/// −seconds, saturating: the remaining seconds of an absurd plan can be the smallest integer, whose
/// negation does not exist. Every surface that shows overtime negates through this.
qint64 saturatingNegate(qint64 seconds);

} // namespace StatusFormatter

} // namespace tavolet
