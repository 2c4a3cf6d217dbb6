/*
 * Breaks text into lines, flattens it to one line, or trims its blanks, returning new strings
 * throughout.
 */
#include "cli/TextLines.h"

#include <QRegularExpression>

namespace tavolet::TextLines {

QStringList split(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    return text.split(lineBreak, Qt::SkipEmptyParts);
}

QString oneLine(const QString &text)
{
    static const QRegularExpression whiteSpace(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // Runs at the ends shrink to one space first, then trimmed drops it: " a\r\n b " becomes "a
    // b".
    return QString(text).replace(whiteSpace, QStringLiteral(" ")).trimmed();
}

QString trimSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto isBlank = [&text](qsizetype i) { return text.at(i) == u' ' || text.at(i) == u'\t'; };
    // Text of blanks alone stops at begin == end and gives an empty string.
    while (begin < end && isBlank(begin))
        ++begin;
    while (end > begin && isBlank(end - 1))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace tavolet::TextLines
