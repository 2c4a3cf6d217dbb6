#pragma once

#include <QString>
#include <array>
#include <optional>

namespace tavolet {

/// The user's choice for the current items when the planned time is up.
class TimesUpOutcome final
{
public:
    enum Value { done, keep };

    constexpr TimesUpOutcome(Value value = done)
        : m_value(value)
    { }

    /// Every case, in declaration order.
    static constexpr std::array<TimesUpOutcome, 2> allCases() { return { done, keep }; }

    /// The case with that raw value ("done", "keep"); absent for any other text.
    static std::optional<TimesUpOutcome> fromRawValue(const QString &raw);

    /// Heading of the choice.
    static inline const QString sectionTitle = QStringLiteral("현재 업무");

    constexpr Value value() const { return m_value; }
    QString rawValue() const;
    QString title() const;
    /// The outcome sent with the finish command.
    QString finishOutcome() const;

    friend bool operator==(const TimesUpOutcome &, const TimesUpOutcome &) = default;

private:
    Value m_value;
};

} // namespace tavolet
