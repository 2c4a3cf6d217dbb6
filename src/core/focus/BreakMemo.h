#pragma once

#include <QString>
#include <variant>

namespace tavolet {

/// Rules and prompt texts for the memo of an "other" break.
namespace BreakMemo {

/// Longest memo, in extended grapheme clusters.
inline constexpr int maxLength = 200;
inline const QString promptTitle = QStringLiteral("기타 휴식");
inline const QString promptMessage
    = QStringLiteral("어떤 일인지 메모를 남겨 주세요. 200자까지 쓸 수 있고, 비워 둬도 돼요.");
inline const QString placeholder = QStringLiteral("예: 고객 전화");
inline const QString submitTitle = QStringLiteral("휴식 시작");

enum class Problem { controlCharacter, tooLong };

QString message(Problem problem);

/// The cleaned memo to send, or why it was refused.
using Result = std::variant<QString, Problem>;

/// Refuses control characters anywhere, trims surrounding spaces, then limits the length.
Result validate(const QString &text);

} // namespace BreakMemo

} // namespace tavolet
