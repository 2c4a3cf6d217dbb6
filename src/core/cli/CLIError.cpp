/*
 * Turns the output of a failed run into one error value. fromOutput looks for a JSON object on
 * each stream through lastJSONObject, and errorFromObject takes a code, a text and a status out of
 * it. If neither stream yields a code or a text, the exit code and a short excerpt of the raw
 * output make up the message.
 */
#include "cli/CLIError.h"

#include "cli/TextLines.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QTextBoundaryFinder>
#include <cmath>

namespace tavolet {

namespace {

std::optional<QJsonObject> parseObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A number that does not fit a 64-bit integer (1e300) would make the conversion undefined, so it
// counts as absent like any other unusable value.
std::optional<qint64> statusNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Integers are taken directly because a double cannot hold every 64-bit value: 2^53 + 1 would
    // be rounded.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = std::trunc(value.toDouble());
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The lower bound is allowed and the upper one is not, since -2^63 fits and 2^63 does not. A
    // fraction has been cut before this test, so 404.7 gives 404.
    if (!std::isfinite(number) || number < -limit || number >= limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

// A code or a text is enough to make an error; a status alone is not, and the empty result sends
// fromOutput on to the next stream. With a blank "error" and "message" set to "x", the text is
// "x".
std::optional<CLIError> errorFromObject(const QJsonObject &object)
{
    const QJsonValue codeValue = object.value(u"apiCode");
    const std::optional<QString> code
        = codeValue.isString() ? std::optional(codeValue.toString()) : std::nullopt;

    // An empty or blank text would become an empty error line, which tells the user nothing: it
    // counts as no text, like a value that is not a string.
    const auto usableText = [&object](QStringView key) -> std::optional<QString> {
        const QJsonValue value = object.value(key);
        if (!value.isString() || value.toString().trimmed().isEmpty())
            return std::nullopt;
        return value.toString();
    };
    std::optional<QString> text = usableText(u"error");
    if (!text)
        text = usableText(u"message");

    const std::optional<qint64> status = statusNumber(object.value(u"status"));

    if (code)
        return CLIError { code, text.value_or(CLIError::genericMessage), status };
    if (text)
        return CLIError { std::nullopt, *text, status };
    return std::nullopt;
}

// Cuts between user-perceived characters, where a plain left(count) could split an emoji or a
// combined letter. With count 200, a text of 5 characters stops at taken == 5 and is returned
// whole.
QString firstCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count && finder.toNextBoundary() != -1)
        ++taken;
    return taken < count ? text : text.left(finder.position());
}

} // namespace

CLIError CLIError::notFound()
{
    return { notFoundCode, QStringLiteral("dovrik CLI를 찾을 수 없어요"), std::nullopt };
}

CLIError CLIError::cancelled()
{
    return { cancelledCode, QStringLiteral("취소했어요."), std::nullopt };
}

CLIError CLIError::timedOut()
{
    return { timedOutCode, QStringLiteral("dovrik CLI가 응답하지 않아요."), std::nullopt };
}

std::optional<QJsonObject> CLIError::lastJSONObject(const QByteArray &bytes)
{
    if (auto whole = parseObject(bytes))
        return whole;
    const QStringList lines = TextLines::split(QString::fromUtf8(bytes));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (!TextLines::trimSpacesAndTabs(*it).startsWith(u'{'))
            continue;
        // A line that starts like an object but does not parse is passed over, and the search goes
        // on upwards.
        if (auto object = parseObject(it->toUtf8()))
            return object;
    }
    return std::nullopt;
}

CLIError CLIError::fromOutput(const QByteArray &stdoutBytes, const QByteArray &stderrBytes, int exitCode)
{
    // Standard error is asked first. Only the last object of each stream counts: if it is
    // unusable, earlier lines of that stream are not tried.
    for (const QByteArray *stream : { &stderrBytes, &stdoutBytes }) {
        if (const auto object = lastJSONObject(*stream)) {
            if (auto error = errorFromObject(*object))
                return *error;
        }
    }

    const QString errText = QString::fromUtf8(stderrBytes).trimmed();
    const QString text = errText.isEmpty() ? QString::fromUtf8(stdoutBytes).trimmed() : errText;
    const QString detail
        = text.isEmpty() ? QString() : QStringLiteral(": ") + firstCharacters(text, maxExcerptCharacters);
    // exitStatusPrefix leaves its parenthesis open, and it is closed here: exit code 2 with the
    // text "boom" ends in "2): boom", and with no output in "2)".
    return { std::nullopt, exitStatusPrefix + QString::number(exitCode) + u')' + detail, std::nullopt };
}

} // namespace tavolet
