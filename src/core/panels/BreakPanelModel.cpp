/*
 * Builds the break card from the active break in the status, taking labels and time formatting
 * from StatusFormatter and filtering the memo through shownMemo().
 */
#include "panels/BreakPanelModel.h"

#include "focus/StatusFormatter.h"

using namespace Qt::StringLiterals;

namespace tavolet::BreakPanelModel {

std::optional<QString> shownMemo(const FocusStatus::ActiveBreak &pause)
{
    // The reason is compared as its wire value, not as the displayed label.
    if (pause.reason != memoReason || pause.memo.isEmpty())
        return std::nullopt;
    return pause.memo;
}

std::optional<BreakPanelContent> content(const std::optional<FocusStatus> &status, Instant now)
{
    if (!status || !status->session || !status->session->activeBreak)
        return std::nullopt;
    const FocusStatus::ActiveBreak &pause = *status->session->activeBreak;
    BreakPanelContent result;
    result.headline = u"\u2615 "_s + StatusFormatter::breakLabel(pause.reason);
    // An elapsed time that cannot be computed is shown as zero seconds rather than hiding the
    // card.
    result.elapsed
        = StatusFormatter::minutesSeconds(StatusFormatter::breakElapsedSeconds(*status, now).value_or(0));
    result.memo = shownMemo(pause);
    result.buttonTitle = returnTitle;
    result.breakId = pause.id;
    return result;
}

} // namespace tavolet::BreakPanelModel
