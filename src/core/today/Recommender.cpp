/*
 * Chooses one open item from the board's cards. recommend() flattens the open rows into one list
 * and goes over it up to three times: for carried-over items, for sprint rows ranked by priority
 * and due date, and for whirlwind rows. The first pass that finds something ends the search, and
 * ties go to the row that comes first on the board.
 */
#include "today/Recommender.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace tavolet::Recommender {

namespace {

struct Candidate
{
    ItemRef ref;
    // Points into the caller's cards, so a Candidate must not outlive them.
    const BoardRow *row;
};

} // namespace

int priorityRank(const std::optional<QString> &priority)
{
    if (!priority)
        return 2;
    const QString p = priority->trimmed().toLower();
    if (p == u"긴급" || p == u"urgent")
        return 4;
    if (p == u"높음" || p == u"high")
        return 3;
    if (p == u"낮음" || p == u"low")
        return 1;
    return 2;
}

std::optional<QString> dueDate(const std::optional<QString> &due)
{
    // ASCII digits only: the date is compared as text, which orders dates only for ASCII digits.
    static const QRegularExpression pattern(u"^[0-9]{4}-[0-9]{2}-[0-9]{2}$"_s);
    constexpr qsizetype length = 10;
    if (!due || due->size() < length)
        return std::nullopt;
    const QString head = due->left(length);
    if (!pattern.match(head).hasMatch())
        return std::nullopt;
    // The ten characters are whole characters only when no combining mark clings to the tenth.
    if (due->size() > length) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, *due);
        graphemes.setPosition(length);
        if (!graphemes.isAtBoundary())
            return std::nullopt;
    }
    return head;
}

std::optional<ItemRef> recommend(
    const QList<BoardCard> &cards, const QList<ItemRef> &carryOver, const std::optional<QString> &memberId)
{
    QList<Candidate> open;
    for (const BoardCard &card : cards) {
        for (const BoardRow &row : card.rows) {
            if (!row.done)
                open.append({ { card.scrumId, row.itemId }, &row });
        }
    }

    // Board order decides between several carried-over items, not their order in carryOver.
    for (const Candidate &c : open) {
        if (carryOver.contains(c.ref))
            return c.ref;
    }

    const auto inPool = [&](const Candidate &c) {
        return c.row->kind == BoardKind::sprint
            && (!memberId || !c.row->assigneeId || *c.row->assigneeId == *memberId);
    };

    const Candidate *best = nullptr;
    int bestRank = 0;
    std::optional<QString> bestDue;
    for (const Candidate &c : open) {
        if (!inPool(c))
            continue;
        const int rank = priorityRank(c.row->priority);
        const std::optional<QString> due = dueDate(c.row->dueDate);
        // A higher rank wins whatever the dates. At equal rank a dated row beats an undated one
        // and an earlier date beats a later one, while equal dates keep the row found first.
        const bool better
            = !best || rank > bestRank || (rank == bestRank && due && (!bestDue || *due < *bestDue));
        if (better) {
            best = &c;
            bestRank = rank;
            // Taken over even when absent, so a date from a lower-ranked row cannot influence
            // later comparisons.
            bestDue = due;
        }
    }
    if (best)
        return best->ref;

    for (const Candidate &c : open) {
        if (c.row->kind == BoardKind::whirlwind)
            return c.ref;
    }
    return std::nullopt;
}

} // namespace tavolet::Recommender
