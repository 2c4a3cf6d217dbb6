/*
 * Gives each choice its raw text, its label and its finish outcome. Reading a raw text back
 * compares it with `rawValue` of each case, so both directions share one spelling; the match is
 * exact and case-sensitive.
 */
#include "focus/TimesUpOutcome.h"

using namespace Qt::StringLiterals;

namespace tavolet {

std::optional<TimesUpOutcome> TimesUpOutcome::fromRawValue(const QString &raw)
{
    for (const TimesUpOutcome outcome : allCases()) {
        if (outcome.rawValue() == raw)
            return outcome;
    }
    return std::nullopt;
}

QString TimesUpOutcome::rawValue() const
{
    return m_value == done ? u"done"_s : u"keep"_s;
}

QString TimesUpOutcome::title() const
{
    return m_value == done ? u"완료로 처리"_s : u"미완료로 두기"_s;
}

QString TimesUpOutcome::finishOutcome() const
{
    // Items left open are carried on by finishing with "continue".
    return m_value == done ? u"done"_s : u"continue"_s;
}

} // namespace tavolet
