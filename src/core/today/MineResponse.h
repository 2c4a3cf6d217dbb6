#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tavolet {

/// The member's scrums for one day, as the tool answers "scrums" "items" "mine" (and, with extra
/// arrays this record ignores, "scrums" "items" "autofill"). Identifiers are kept as text whether
/// they arrive as JSON strings or integers.
struct MineResponse
{
    /// The sprint issue behind a "sprint" item.
    struct Issue
    {
        std::optional<QString> identifier;
        std::optional<QString> name;
        std::optional<QString> priority;
        std::optional<QString> date;
        std::optional<QString> assigneeId;
        friend bool operator==(const Issue &, const Issue &) = default;
    };

    /// One to-do item of a scrum. `kind` "sprint" ties it to `issue`; any other kind is free text.
    struct Item
    {
        QString id;
        QString kind;
        std::optional<Issue> issue;
        QString text;
        bool done = false;
        friend bool operator==(const Item &, const Item &) = default;
    };

    struct Scrum
    {
        QString scrumId;
        std::optional<QString> projectId;
        std::optional<QString> projectName;
        /// Opaque token that write commands send back to detect concurrent edits.
        std::optional<QString> revision;
        QList<Item> items;

        /// Decodes the single scrum every write command answers with, bare or inside a "data"
        /// object. Throws DecodingError.
        static Scrum decodeList(const QByteArray &bytes);

        friend bool operator==(const Scrum &, const Scrum &) = default;
    };

    QString date;
    QList<Scrum> scrums;
    std::optional<QString> memberId;

    /// Decodes the tool's output; a "data" key at the top level (at any depth) wraps the document.
    /// Throws DecodingError.
    static MineResponse decode(const QByteArray &bytes);

    /// The board's starting point before the first read: empty date, no scrums, no member.
    static MineResponse empty();

    friend bool operator==(const MineResponse &, const MineResponse &) = default;
};

} // namespace tavolet
