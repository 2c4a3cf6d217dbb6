#include "panels/OverlayLayout.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>
#include <vector>

namespace tavolet::OverlayLayout {

namespace {

using Split = std::pair<QString, QString>;

// Every way to break the text into two non-empty lines, first lines shortest first: at each run of
// white space (which is dropped), or, in a text without any, between any two characters.
std::vector<Split> splits(const QString &text)
{
    std::vector<Split> result;
    for (qsizetype i = 0; i < text.size();) {
        if (!text[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end].isSpace())
            ++end;
        if (i > 0 && end < text.size())
            result.emplace_back(text.left(i), text.mid(end));
        i = end;
    }
    if (!result.empty())
        return result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        result.emplace_back(text.left(at), text.mid(at));
    return result;
}

} // namespace

double fontSize(const QString &text, double maxWidth, const Measure &measure)
{
    for (double size = maxFontSize; size > minFontSize; size -= fontStep) {
        if (measure(text, size) <= maxWidth)
            return size;
    }
    return minFontSize;
}

OverlayFit fit(const QString &text, double maxWidth, const Measure &measure)
{
    const double oneLine = fontSize(text, maxWidth, measure);
    if (oneLine > minFontSize || measure(text, minFontSize) <= maxWidth)
        return { oneLine, { text } };
    const std::vector<Split> candidates = splits(text);
    if (candidates.empty())
        return { minFontSize, { text } };

    for (double size = wrapMaxFontSize; size >= wrapMinFontSize; size -= fontStep) {
        const Split *best = nullptr;
        double bestWidth = 0;
        for (const Split &split : candidates) {
            const double first = measure(split.first, size);
            if (first > maxWidth)
                break; // first lines only grow from here
            const double longer = std::max(first, measure(split.second, size));
            // On a tie the longer first line wins: a short second line reads better.
            if (longer <= maxWidth && (!best || longer <= bestWidth)) {
                best = &split;
                bestWidth = longer;
            }
        }
        if (best)
            return { size, { best->first, best->second } };
    }

    const Split *filled = &candidates.front();
    for (const Split &split : candidates) {
        if (measure(split.first, wrapMinFontSize) > maxWidth)
            break;
        filled = &split;
    }
    return { wrapMinFontSize, { filled->first, filled->second } };
}

} // namespace tavolet::OverlayLayout
