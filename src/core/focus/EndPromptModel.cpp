#include "focus/EndPromptModel.h"

#include "focus/FocusMinutes.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavolet {

namespace {

constexpr qint64 planLimit = FocusMinutes::maximum;

/// Whole steps of room the plan leaves below the limit. A plan far below zero leaves as much
/// room as an empty one, and computing it must not overflow.
qint64 roomSteps(qint64 plannedMinutes)
{
    const qint64 plan = std::clamp<qint64>(plannedMinutes, 0, planLimit);
    return (planLimit - plan) / EndPromptModel::stepSize;
}

/// Rounded down to a whole step, at least one step. Wide arithmetic: callers pass any int.
qint64 wholeSteps(qint64 minutes)
{
    const qint64 quotient = minutes / EndPromptModel::stepSize;
    return quotient < 2 ? EndPromptModel::stepSize : quotient * EndPromptModel::stepSize;
}

} // namespace

int EndPromptModel::cap(std::optional<qint64> plannedMinutes)
{
    if (!plannedMinutes)
        return maximumExtension;
    const qint64 n = roomSteps(*plannedMinutes);
    return n < 8 ? int(n * stepSize) : maximumExtension;
}

int EndPromptModel::step(int minutes, int delta, std::optional<qint64> plannedMinutes)
{
    // Even a plan with no room keeps the stepper on one step.
    const qint64 upper = std::max(cap(plannedMinutes), stepSize);
    return int(std::min(wholeSteps(qint64(minutes) + delta), upper));
}

EndPromptExtension EndPromptModel::extension(int minutes, std::optional<qint64> plannedMinutes)
{
    const qint64 c = cap(plannedMinutes);
    if (c == 0)
        return {
            stepSize, false, false, false,
            u"계획이 이미 %1분이라 더 늘릴 수 없어요. 최대 %2분이에요."_s.arg(*plannedMinutes).arg(planLimit)
        };
    const qint64 e = wholeSteps(minutes);
    EndPromptExtension result;
    result.minutes = int(std::min(e, c));
    result.canDecrease = result.minutes > stepSize;
    result.canIncrease = e < c;
    result.canExtend = true;
    if (c != maximumExtension)
        result.hint = u"계획은 최대 %1분이라 %2분까지만 늘릴 수 있어요."_s.arg(planLimit).arg(c);
    return result;
}

QString EndPromptModel::subtitle(const QList<FocusStatus::Item> &items)
{
    if (items.isEmpty())
        return u"진행 중 항목이 없어요."_s;
    if (items.size() == 1)
        return items.first().text;
    // Concatenated, not arg()-substituted: an item text may itself contain "%2".
    return items.first().text + u" 외 "_s + QString::number(items.size() - 1) + u"건"_s;
}

} // namespace tavolet
