/*
 * Turns the raw autofill output into two counts and then into banner text. Decoding tries the
 * wrapped form before the bare one, and both go through readCounts, which rejects a malformed
 * member instead of counting half the output.
 */
#include "focus/AutofillSummary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace tavolet {

namespace {

/// The length of an optional array member; nullopt when the member is there but not an array.
std::optional<qint64> arrayLength(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    // A missing or null member counts as empty, so output with only "created" stays readable.
    if (value.isUndefined() || value.isNull())
        return 0;
    if (!value.isArray())
        return std::nullopt;
    return value.toArray().size();
}

std::optional<AutofillSummary> readCounts(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto created = arrayLength(object, u"created");
    const auto added = arrayLength(object, u"added");
    if (!created || !added)
        return std::nullopt;
    return AutofillSummary { *created, *added };
}

} // namespace

AutofillSummary AutofillSummary::decode(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return {};
    const QJsonObject top = document.object();
    // Once "data" is a readable object its counts are final, even when both are zero; otherwise
    // the top level is tried.
    if (const auto wrapped = readCounts(top.value(u"data")))
        return *wrapped;
    return readCounts(top).value_or(AutofillSummary {});
}

std::optional<QString> AutofillSummary::banner() const
{
    // With 2 scrums and 0 items, the banner holds the opening text and the scrum part only.
    if (createdScrums < 1 && addedItems < 1)
        return std::nullopt;
    QStringList parts { QStringLiteral("오늘 스크럼을 준비했어요") };
    if (createdScrums > 0)
        parts.append(QStringLiteral("새 스크럼 %1개").arg(createdScrums));
    if (addedItems > 0)
        parts.append(QStringLiteral("업무 %1개 추가").arg(addedItems));
    return parts.join(u" · ");
}

} // namespace tavolet
