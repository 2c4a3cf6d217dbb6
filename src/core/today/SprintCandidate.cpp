#include "today/SprintCandidate.h"

#include "focus/JSONReader.h"
#include "today/DecodeUnwrapping.h"

namespace tavolet {

namespace {

SprintCandidate readCandidate(const JSONReader &reader)
{
    return {
        reader.optionalString(u"identifier").value_or(QString()),
        reader.optionalString(u"name").value_or(QString()),
        reader.lenientFlexibleID(u"assigneeId"),
        reader.lenientString(u"priority"),
        reader.lenientString(u"date"),
    };
}

QList<SprintCandidate> readIssues(const JSONReader &reader)
{
    return reader.optionalList(u"issues", readCandidate);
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
