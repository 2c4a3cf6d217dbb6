#pragma once

#include <QString>

namespace tavolet {

/// What a row of the today board stands for: a sprint issue or a free-text ("whirlwind") task.
enum class BoardKind { sprint, whirlwind };

/// The wire name of the kind ("sprint", "whirlwind").
QString rawValue(BoardKind kind);

} // namespace tavolet
