#include "today/BoardKind.h"

using namespace Qt::StringLiterals;

namespace tavolet {

QString rawValue(BoardKind kind)
{
    return kind == BoardKind::sprint ? u"sprint"_s : u"whirlwind"_s;
}

std::optional<BoardKind> boardKindFromRaw(const QString &raw)
{
    if (raw == u"sprint")
        return BoardKind::sprint;
    if (raw == u"whirlwind")
        return BoardKind::whirlwind;
    return std::nullopt;
}

} // namespace tavolet
