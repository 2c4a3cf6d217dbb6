#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavolet {

/// One write (or candidate read) the today window runs against a scrum. The builders live on
/// TodayBoard; a save carries the revision it was built from so that a concurrent change is
/// refused by the service instead of overwritten.
struct BoardCommand
{
    QStringList cliPath;
    QJsonObject input;
    std::optional<QString> expectedRevision;
    /// After success the card's sprint candidates must be read again.
    bool changesCandidates = false;

    /// `cliPath`, "--json-data" with the input as compact JSON (keys sorted, "/" unescaped),
    /// then `extraArguments()`.
    QStringList arguments() const;

    /// "--expected-revision" and the revision when there is one.
    QStringList extraArguments() const;

    friend bool operator==(const BoardCommand &, const BoardCommand &) = default;
};

} // namespace tavolet
