#pragma once

#include "today/BoardRow.h"
#include "today/ScrumProgress.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavolet {

/// One scrum of the day on the today board, with its rows in the order read.
struct BoardCard
{
    /// Most to-do items one scrum may hold.
    static constexpr int maxItems = 50;

    QString scrumId;
    std::optional<QString> projectId;
    QString projectName;
    std::optional<QString> revision;
    QList<BoardRow> rows;

    bool isFull() const { return rows.size() >= maxItems; }
    ScrumProgress progress() const;
    QString progressText() const { return progress().text(); }

    /// The first row with this id, or null.
    const BoardRow *row(const QString &itemId) const;
    /// Whether a row already stands for this sprint issue.
    bool carriesIssue(const QString &issueIdentifier) const;

    friend bool operator==(const BoardCard &, const BoardCard &) = default;
};

} // namespace tavolet
