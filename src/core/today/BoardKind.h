#pragma once

#include <QString>
#include <optional>

namespace tavolet {

/// What a row of the today board stands for: a sprint issue or a free-text ("whirlwind") task.
enum class BoardKind { sprint, whirlwind };

/// The wire name of the kind ("sprint", "whirlwind").
QString rawValue(BoardKind kind);

/// The kind with this exact wire name; any other text has none.
std::optional<BoardKind> boardKindFromRaw(const QString &raw);

} // namespace tavolet
