#include "today/MineResponse.h"

#include "focus/JSONReader.h"
#include "today/DecodeUnwrapping.h"

namespace tavolet {

namespace {

MineResponse::Issue readIssue(const JSONReader &reader)
{
    return {
        reader.optionalString(u"identifier"),
        reader.optionalString(u"name"),
        reader.lenientString(u"priority"),
        reader.lenientString(u"date"),
        reader.lenientFlexibleID(u"assigneeId"),
    };
}

MineResponse::Item readItem(const JSONReader &reader)
{
    MineResponse::Item item;
    item.id = reader.requiredFlexibleID(u"id");
    item.kind = reader.requiredString(u"kind");
    if (const auto issue = reader.optionalObject(u"issue"))
        item.issue = readIssue(*issue);
    item.text = reader.optionalString(u"text").value_or(QString());
    item.done = reader.optionalBool(u"done").value_or(false);
    return item;
}

MineResponse::Scrum readScrum(const JSONReader &reader)
{
    MineResponse::Scrum scrum;
    scrum.scrumId = reader.requiredFlexibleID(u"scrumId");
    scrum.projectId = reader.decodeFlexibleIDIfPresent(u"projectId");
    scrum.projectName = reader.optionalString(u"projectName");
    scrum.revision = reader.decodeFlexibleIDIfPresent(u"revision");
    scrum.items = reader.optionalList(u"items", readItem);
    return scrum;
}

MineResponse readMine(const JSONReader &outer)
{
    const JSONReader reader = outer.unwrappingData();
    MineResponse mine;
    mine.date = reader.requiredString(u"date");
    mine.scrums = reader.optionalList(u"scrums", readScrum);
    mine.memberId = reader.lenientFlexibleID(u"memberId");
    return mine;
}

} // namespace

MineResponse::Scrum MineResponse::Scrum::decodeList(const QByteArray &bytes)
{
    return detail::decodeUnwrapping(bytes, readScrum);
}

MineResponse::Scrum MineResponse::Scrum::fromJSON(const QJsonObject &object)
{
    return readScrum(JSONReader(object));
}

MineResponse MineResponse::decode(const QByteArray &bytes)
{
    return readMine(JSONReader::parseObject(bytes));
}

MineResponse MineResponse::fromJSON(const QJsonObject &object)
{
    return readMine(JSONReader(object));
}

MineResponse MineResponse::empty()
{
    static const MineResponse value = decode(QByteArrayLiteral("{\"date\":\"\",\"scrums\":[]}"));
    return value;
}

} // namespace tavolet
