/*
 * Walks the digit runs of a title, replacing them with zeros and copying the text between them
 * unchanged.
 */
#include "menu/StatusLabel.h"

#include <QRegularExpression>

namespace tavolet::StatusLabel {

QString guide(const QString &title)
{
    static const QRegularExpression number(QStringLiteral("[0-9]+"));
    QString result;
    qsizetype copied = 0;
    bool first = true;
    for (const QRegularExpressionMatch &match : number.globalMatch(title)) {
        qsizetype width = match.capturedLength();
        // The widths are minimums, so longer runs keep their length: "125:07" gives "000:00", and
        // a leading "5%" gives "000%".
        if (first)
            width = std::max<qsizetype>(width, 2);
        if (match.capturedEnd() < title.size() && title.at(match.capturedEnd()) == u'%')
            width = std::max<qsizetype>(width, 3);
        first = false;
        result += title.mid(copied, match.capturedStart() - copied);
        result += QString(width, u'0');
        copied = match.capturedEnd();
    }
    return result + title.mid(copied);
}

} // namespace tavolet::StatusLabel
