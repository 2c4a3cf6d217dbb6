#include "focus/BreakMemo.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace tavolet::BreakMemo {

namespace {

bool isControl(QChar unit)
{
    return unit.unicode() < 0x20 || unit.unicode() == 0x7F;
}

// The trimmed set is the space separators; line breaks never get here (or are kept, for
// U+2028/U+2029, which are not spaces).
bool isTrimmedSpace(QChar unit)
{
    return unit.category() == QChar::Separator_Space || unit == u'\t';
}

qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

QString message(Problem problem)
{
    switch (problem) {
    case Problem::controlCharacter:
        return QStringLiteral("메모에 줄바꿈이나 제어 문자는 쓸 수 없어요.");
    case Problem::tooLong:
        return QStringLiteral("메모는 200자까지 쓸 수 있어요.");
    }
    Q_UNREACHABLE();
    return {};
}

Result validate(const QString &text)
{
    // Surrogate units are never below U+0020, so checking units is checking scalars.
    if (std::any_of(text.cbegin(), text.cend(), isControl))
        return Problem::controlCharacter;
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmedSpace(text.at(end - 1)))
        --end;
    const QString trimmed = text.mid(begin, end - begin);
    // Every cluster has at least one unit: a short text needs no segmentation.
    if (trimmed.size() > maxLength && graphemeCount(trimmed) > maxLength)
        return Problem::tooLong;
    return trimmed;
}

} // namespace tavolet::BreakMemo
