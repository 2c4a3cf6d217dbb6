#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tavolet {

/// What an autofill run prepared: new scrums and added items.
struct AutofillSummary
{
    qint64 createdScrums = 0;
    qint64 addedItems = 0;

    /// Counts the "created" and "added" arrays of the autofill output, inside "data" or bare.
    /// Never fails: output that cannot be read counts as nothing prepared.
    static AutofillSummary decode(const QByteArray &bytes);

    /// The banner to show, or nothing when nothing was prepared.
    std::optional<QString> banner() const;

    friend bool operator==(const AutofillSummary &, const AutofillSummary &) = default;
};

} // namespace tavolet
