#pragma once

#include <QString>

namespace tavolet {

/// Texts as a screen reader should say them. The status line, the popover and the today window
/// use marks that read well but sound like nothing ("●", "○", "·", "⚠︎", "✕"): a screen reader
/// either skips them or spells out their Unicode names. `of` gives the same text with each mark
/// turned into the words it stands for, or dropped where the words around it already say it.
namespace SpokenText {

inline const QString working = QStringLiteral("집중 중");
inline const QString idle = QStringLiteral("집중 없음");
inline const QString warning = QStringLiteral("오류");
inline const QString more = QStringLiteral("더 보기");

QString of(const QString &text);

} // namespace SpokenText
} // namespace tavolet
