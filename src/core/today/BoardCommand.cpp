/*
 * Builds the tool calls for a scrum and turns them into command-line arguments. A save sends the
 * whole item list: its builder copies the card's rows through keep(), adds, changes or drops what
 * was asked, and hands the list to save(), which attaches the card's revision. The check, create
 * and candidates calls send small inputs without a revision. The save builders return nothing when
 * a request is not acceptable, so callers must test the result before running it.
 */
#include "today/BoardCommand.h"

#include "today/TodayBoard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavolet {

QStringList BoardCommand::arguments() const
{
    // QJsonObject keeps its keys sorted and Qt never escapes "/", so the compact form is exactly
    // the wire form; a QJsonObject always serialises, so there is no failure to report.
    const QByteArray json = QJsonDocument(input).toJson(QJsonDocument::Compact);
    return cliPath + QStringList { u"--json-data"_s, QString::fromUtf8(json) } + extraArguments();
}

QStringList BoardCommand::extraArguments() const
{
    // A card read without a revision gives a save without this option.
    if (!expectedRevision)
        return {};
    return { u"--expected-revision"_s, *expectedRevision };
}

namespace {

const QStringList savePath { u"scrums"_s, u"items"_s, u"save"_s };

/// Whitespace runs become one space, control characters go, the ends are trimmed; nothing left
/// means no text.
std::optional<QString> collapse(const QString &raw)
{
    static const QRegularExpression whitespace(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
    QString text = raw;
    // Must run before the control characters are removed, since tabs and line breaks are both:
    // "a\tb" becomes "a b", where the reverse order would give "ab".
    text.replace(whitespace, u" "_s);
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

/// The normalised text when it is acceptable.
std::optional<QString> acceptedText(const QString &raw)
{
    std::optional<QString> text = collapse(raw);
    // The length is checked after normalising, so surrounding blanks do not count; it is in UTF-16
    // units, and a text exactly at the limit passes.
    if (text && text->size() > TodayBoard::maxTextLength)
        return std::nullopt;
    return text;
}

/// An existing row as the service gave it: the item's own text and kind, never the title.
QJsonObject keep(const BoardRow &row)
{
    // The kind goes back as the string that was read, and the enum's name stands in only when that
    // string is empty. The id ties the item to its existing row; newly added items are sent
    // without one.
    QJsonObject item {
        { u"id"_s, row.itemId },
        { u"kind"_s, row.kindAsRead.isEmpty() ? rawValue(row.kind) : row.kindAsRead },
        { u"text"_s, row.text },
        { u"done"_s, row.done },
    };
    if (row.kind == BoardKind::sprint && row.issueIdentifier)
        item.insert(u"issueReference"_s, *row.issueIdentifier);
    return item;
}

QJsonArray keepAll(const QList<BoardRow> &rows)
{
    QJsonArray items;
    for (const BoardRow &row : rows)
        items.append(keep(row));
    return items;
}

BoardCommand save(const BoardCard &card, const QJsonArray &items)
{
    // The final true marks the sprint candidates as outdated after success, because a save may add
    // or drop a sprint issue.
    return { savePath, { { u"scrumId"_s, card.scrumId }, { u"items"_s, items } }, card.revision, true };
}

} // namespace

// Names a single item instead of sending the list, so it needs no revision and leaves the
// candidates as they are.
BoardCommand TodayBoard::checkCommand(const Card &card, const Row &row, bool done)
{
    return { { u"scrums"_s, u"items"_s, u"check"_s },
        { { u"scrumId"_s, card.scrumId }, { u"itemId"_s, row.itemId }, { u"done"_s, done } }, std::nullopt,
        false };
}

std::optional<BoardCommand> TodayBoard::saveCommandAddingWhirlwind(const Card &card, const QString &text)
{
    const std::optional<QString> accepted = acceptedText(text);
    // A card with 50 rows is already full, so nothing is built for a 51st.
    if (card.isFull() || !accepted)
        return std::nullopt;
    QJsonArray items = keepAll(card.rows);
    items.append(QJsonObject {
        { u"kind"_s, rawValue(Kind::whirlwind) }, { u"text"_s, *accepted }, { u"done"_s, false } });
    return save(card, items);
}

std::optional<BoardCommand> TodayBoard::saveCommandAddingSprint(
    const Card &card, const QString &issueIdentifier)
{
    // An issue already on the card is refused here, which keeps it from being added twice.
    if (card.isFull() || issueIdentifier.isEmpty() || card.carriesIssue(issueIdentifier))
        return std::nullopt;
    QJsonArray items = keepAll(card.rows);
    // A new sprint item carries the issue reference in place of a text.
    items.append(QJsonObject { { u"kind"_s, rawValue(Kind::sprint) },
        { u"issueReference"_s, issueIdentifier }, { u"done"_s, false } });
    return save(card, items);
}

std::optional<BoardCommand> TodayBoard::saveCommandEditing(
    const Card &card, const QString &itemId, const QString &text)
{
    const Row *edited = card.row(itemId);
    const std::optional<QString> accepted = acceptedText(text);
    // Only whirlwind rows have an editable text; an unknown id, a sprint row or an unacceptable
    // text gives no command.
    if (!edited || edited->kind != Kind::whirlwind || !accepted)
        return std::nullopt;
    QJsonArray items;
    for (const Row &row : card.rows) {
        QJsonObject item = keep(row);
        // Compared by address, which works because row() points into this same list; if an id
        // occurs twice, only the first row changes. The insert replaces the text that keep() has
        // just set.
        if (&row == edited)
            item.insert(u"text"_s, *accepted);
        items.append(item);
    }
    return save(card, items);
}

std::optional<BoardCommand> TodayBoard::saveCommandRemoving(const Card &card, const QString &itemId)
{
    // An unknown id stops here; otherwise the unchanged list would be saved again.
    if (!card.row(itemId))
        return std::nullopt;
    QJsonArray items;
    for (const Row &row : card.rows) {
        // Compared by id, so all rows sharing it are left out, unlike in editing.
        if (row.itemId != itemId)
            items.append(keep(row));
    }
    return save(card, items);
}

BoardCommand TodayBoard::createScrumCommand(const QString &projectId, const QString &date)
{
    return { { u"scrums"_s, u"create"_s }, { { u"projectId"_s, projectId }, { u"date"_s, date } },
        std::nullopt, false };
}

BoardCommand TodayBoard::candidatesCommand(const Card &card)
{
    return { { u"scrums"_s, u"items"_s, u"candidates"_s }, { { u"scrumId"_s, card.scrumId } }, std::nullopt,
        false };
}

// Applies the same normalising and limit as acceptedText(), so it reports a problem exactly when
// that function refuses the text; blanks alone count as no text.
std::optional<QString> TodayBoard::textProblem(const QString &text)
{
    const std::optional<QString> collapsed = collapse(text);
    if (!collapsed)
        return u"회오리 업무를 입력해 주세요."_s;
    if (collapsed->size() > maxTextLength)
        return QString::number(maxTextLength) + u"자까지 입력할 수 있어요."_s;
    return std::nullopt;
}

} // namespace tavolet
