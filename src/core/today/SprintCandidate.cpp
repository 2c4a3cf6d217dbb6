/*
 * Reads the sprint issues offered for a scrum and builds their display label. An optional "data"
 * wrapper is stripped before the entries of "issues" are read one by one.
 */
#include "today/SprintCandidate.h"

#include "focus/JSONReader.h"
#include "today/DecodeUnwrapping.h"

using namespace Qt::StringLiterals;

namespace tavolet {

namespace {

SprintCandidate readCandidate(const JSONReader &reader)
{
    // A record without an identifier does not fail the list; it gets an empty one, and
    // TodayBoard::sprintChoices() leaves it out.
    return {
        reader.optionalString("identifier"_L1).value_or(QString()),
        reader.optionalString("name"_L1).value_or(QString()),
        reader.lenientFlexibleID("assigneeId"_L1),
        reader.lenientString("priority"_L1),
        reader.lenientString("date"_L1),
    };
}

QList<SprintCandidate> readIssues(const JSONReader &reader)
{
    return reader.optionalList("issues"_L1, readCandidate);
}

} // namespace

QString SprintCandidate::label() const
{
    if (name.isEmpty())
        return identifier;
    return identifier + QStringLiteral(" · ") + name;
}

QList<SprintCandidate> SprintCandidate::decodeList(const QByteArray &bytes)
{
    return detail::decodeUnwrapping(bytes, readIssues);
}

} // namespace tavolet
