/*
 * Reads a project list answer by stripping an optional "data" wrapper and turning the entries of
 * "records" into ProjectRef values, where a missing name becomes empty text but a missing id
 * fails.
 */
#include "today/ProjectRef.h"

#include "focus/JSONReader.h"
#include "today/DecodeUnwrapping.h"

using namespace Qt::StringLiterals;

namespace tavolet {

namespace {

ProjectRef readProject(const JSONReader &reader)
{
    return {
        reader.requiredFlexibleID("id"_L1),
        reader.optionalString("name"_L1).value_or(QString()),
    };
}

QList<ProjectRef> readRecords(const JSONReader &reader)
{
    return reader.optionalList("records"_L1, readProject);
}

} // namespace

QList<ProjectRef> ProjectRef::decodeList(const QByteArray &bytes)
{
    return detail::decodeUnwrapping(bytes, readRecords);
}

} // namespace tavolet
