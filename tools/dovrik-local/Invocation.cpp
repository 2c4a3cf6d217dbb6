/*
 * Splits a command line into words, flags and valued options, and parses the JSON input last.
 * Option problems are therefore reported before JSON ones, and a failed parse throws without
 * returning a partial result.
 */
#include "Invocation.h"

#include "ServiceError.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace tavolet::dovrik {

namespace {

const QString jsonDataOption = QStringLiteral("--json-data");
const QString operationKeyOption = QStringLiteral("--operation-key");
const QString expectedRevisionOption = QStringLiteral("--expected-revision");
const QSet<QString> knownFlags { QStringLiteral("--all"), QStringLiteral("--kelvora"),
    QStringLiteral("--again") };

QJsonObject parseInput(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw ServiceError::invalid(
            QStringLiteral("--json-data를 JSON으로 읽지 못했어요: ") + error.errorString());
    // Catches well-formed JSON of another kind, such as an array.
    if (!document.isObject())
        throw ServiceError::invalid(QStringLiteral("--json-data는 JSON 객체여야 해요."));
    return document.object();
}

// Tests whether the slot is set, not whether it is empty, so an option given first with an empty
// value still counts as given.
void storeOnce(std::optional<QString> &slot, const QString &option, const QString &value)
{
    if (slot)
        throw ServiceError::invalid(option + QStringLiteral(" 옵션이 두 번 나왔어요."));
    slot = value;
}

} // namespace

Invocation Invocation::parse(const QStringList &arguments)
{
    // Adds up all arguments before looking at any, so an oversized line is refused before its JSON
    // is parsed.
    qsizetype total = 0;
    for (const QString &argument : arguments)
        total += argument.size();
    if (total > maxLength)
        throw ServiceError::invalid(QStringLiteral("입력이 너무 커요. 최대 1M자까지 받을 수 있어요."));

    Invocation invocation;
    std::optional<QString> jsonText;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(u"--")) {
            invocation.words.append(argument);
            continue;
        }
        if (knownFlags.contains(argument)) {
            invocation.flags.insert(argument);
            continue;
        }
        // Points at the optional the next argument will fill, which lets the three options share
        // the missing-value and repetition checks.
        std::optional<QString> *slot = nullptr;
        if (argument == jsonDataOption)
            slot = &jsonText;
        else if (argument == operationKeyOption)
            slot = &invocation.operationKey;
        else if (argument == expectedRevisionOption)
            slot = &invocation.expectedRevision;
        else
            throw ServiceError::invalid(QStringLiteral("알 수 없는 옵션이에요: ") + argument.left(80));
        if (i + 1 >= arguments.size())
            throw ServiceError::invalid(argument + QStringLiteral(" 옵션에 값이 없어요."));
        // The increment skips the value in the loop. It is taken as it stands, even with leading
        // dashes: "--operation-key --all" sets the key to "--all" and no flag.
        storeOnce(*slot, argument, arguments.at(++i));
    }
    if (jsonText) {
        invocation.input = parseInput(*jsonText);
        // Tells an explicit "{}" from no input at all, since both leave `input` empty.
        invocation.hasInput = true;
    }
    return invocation;
}

} // namespace tavolet::dovrik
