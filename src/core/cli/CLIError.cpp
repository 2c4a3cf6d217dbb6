#include "cli/CLIError.h"

namespace tavolet {

CLIError CLIError::notFound()
{
    return {notFoundCode, QStringLiteral("dovrik CLI를 찾을 수 없어요"), std::nullopt};
}

CLIError CLIError::cancelled()
{
    return {cancelledCode, QStringLiteral("취소했어요."), std::nullopt};
}

CLIError CLIError::timedOut()
{
    return {timedOutCode, QStringLiteral("dovrik CLI가 응답하지 않아요."), std::nullopt};
}

} // namespace tavolet
