/*
 * Maps a kind to its wire name, with "whirlwind" for anything but sprint.
 */
#include "today/BoardKind.h"

using namespace Qt::StringLiterals;

namespace tavolet {

QString rawValue(BoardKind kind)
{
    return kind == BoardKind::sprint ? u"sprint"_s : u"whirlwind"_s;
}

} // namespace tavolet
