#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tavolet {

/// A sprint issue that may still be added to a scrum (answer of "scrums" "items" "candidates").
struct SprintCandidate
{
    QString identifier;
    QString name;
    std::optional<QString> assigneeId;
    std::optional<QString> priority;
    std::optional<QString> date;

    /// Candidates are told apart by their issue identifier.
    const QString &id() const { return identifier; }

    /// "identifier · name", or the identifier alone when the name is empty.
    QString label() const;

    /// Decodes {"issues": [...]}, bare or inside "data"; no "issues" gives an empty list.
    /// Throws DecodingError.
    static QList<SprintCandidate> decodeList(const QByteArray &bytes);

    friend bool operator==(const SprintCandidate &, const SprintCandidate &) = default;
};

} // namespace tavolet
