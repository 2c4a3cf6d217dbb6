#include "today/ProjectRef.h"

#include "focus/JSONReader.h"
#include "today/DecodeUnwrapping.h"

namespace tavolet {

namespace {

ProjectRef readProject(const JSONReader &reader)
{
    return {
        reader.requiredFlexibleID(u"id"),
        reader.optionalString(u"name").value_or(QString()),
    };
}

QList<ProjectRef> readRecords(const JSONReader &reader)
{
    return reader.optionalList(u"records", readProject);
}

} // namespace

QList<ProjectRef> ProjectRef::decodeList(const QByteArray &bytes)
{
    return detail::decodeUnwrapping(bytes, readRecords);
}

} // namespace tavolet
