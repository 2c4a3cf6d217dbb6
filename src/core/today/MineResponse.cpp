/*
 * Turns the tool's JSON answers into MineResponse values through a chain of small readers, one per
 * record level: document, scrum, item, issue. decode() starts the chain at the document, while
 * Scrum::decodeList() enters it at the scrum, so the answer to a write command is read by the same
 * rules as a full read.
 */
#include "today/MineResponse.h"

#include "focus/JSONReader.h"
#include "today/DecodeUnwrapping.h"

using namespace Qt::StringLiterals;

namespace tavolet {

namespace {

MineResponse::Issue readIssue(const JSONReader &reader)
{
    return {
        reader.optionalString("identifier"_L1),
        reader.optionalString("name"_L1),
        reader.lenientString("priority"_L1),
        reader.lenientString("date"_L1),
        reader.lenientFlexibleID("assigneeId"_L1),
    };
}

MineResponse::Item readItem(const JSONReader &reader)
{
    MineResponse::Item item;
    item.id = reader.requiredFlexibleID("id"_L1);
    item.kind = reader.requiredString("kind"_L1);
    if (const auto issue = reader.optionalObject("issue"_L1))
        item.issue = readIssue(*issue);
    // Absent text becomes an empty string, so the board has one case to handle when it falls back
    // to the issue name.
    item.text = reader.optionalString("text"_L1).value_or(QString());
    item.done = reader.optionalBool("done"_L1).value_or(false);
    return item;
}

MineResponse::Scrum readScrum(const JSONReader &reader)
{
    MineResponse::Scrum scrum;
    scrum.scrumId = reader.requiredFlexibleID("scrumId"_L1);
    scrum.projectId = reader.decodeFlexibleIDIfPresent("projectId"_L1);
    scrum.projectName = reader.optionalString("projectName"_L1);
    scrum.revision = reader.decodeFlexibleIDIfPresent("revision"_L1);
    scrum.items = reader.optionalList("items"_L1, readItem);
    return scrum;
}

MineResponse readMine(const JSONReader &outer)
{
    // The whole document may sit under nested "data" keys, whereas decodeUnwrapping() strips at
    // most one level.
    const JSONReader reader = outer.unwrappingData();
    MineResponse mine;
    mine.date = reader.requiredString("date"_L1);
    mine.scrums = reader.optionalList("scrums"_L1, readScrum);
    mine.memberId = reader.lenientFlexibleID("memberId"_L1);
    return mine;
}

} // namespace

MineResponse::Scrum MineResponse::Scrum::decodeList(const QByteArray &bytes)
{
    return detail::decodeUnwrapping(bytes, readScrum);
}

MineResponse MineResponse::decode(const QByteArray &bytes)
{
    return readMine(JSONReader::parseObject(bytes));
}

MineResponse MineResponse::empty()
{
    // The literal needs its "date" key because readMine() requires it. It is decoded on the first
    // call only, and later calls return copies.
    static const MineResponse value = decode(QByteArrayLiteral("{\"date\":\"\",\"scrums\":[]}"));
    return value;
}

} // namespace tavolet
