#include "common/SpokenText.h"

#include <QRegularExpression>

namespace tavolet {

QString SpokenText::of(const QString &text)
{
    QString spoken = text.trimmed();
    // A closing cross trails a dismissable line; the line's own action says so.
    static const QRegularExpression closing(QStringLiteral("\\s*\u2715$"));
    spoken.remove(closing);
    // Text presentation selectors only choose how a mark is drawn.
    spoken.remove(QChar(0xFE0E));
    spoken.remove(QChar(0xFE0F));
    spoken = spoken.trimmed();

    if (spoken == QStringLiteral("\u25CB"))
        return idle;
    if (spoken == QStringLiteral("\u22EF"))
        return more;
    if (spoken == QStringLiteral("\u26A0"))
        return warning;
    if (spoken.startsWith(QStringLiteral("\u25CB ")))
        spoken = spoken.mid(2); // the words after the empty circle say what it means
    else if (spoken.startsWith(QStringLiteral("\u25CF ")))
        spoken = working + QStringLiteral(", ") + spoken.mid(2);
    else if (spoken.startsWith(QStringLiteral("\u26A0 ")))
        spoken = warning + QStringLiteral(": ") + spoken.mid(2);

    static const QRegularExpression dot(QStringLiteral("\\s*\u00B7\\s*"));
    spoken.replace(dot, QStringLiteral(", "));
    return spoken;
}

} // namespace tavolet
