#include "ServiceError.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tavolet::dovrik {

namespace {

// Keeps a message readable when the offending words are huge (an attacker or a bug may pass
// megabytes): the user needs to recognise the command, not read it back in full.
QString excerpt(const QString &text)
{
    constexpr qsizetype limit = 80;
    return text.size() <= limit ? text : text.left(limit) + QStringLiteral("…");
}

} // namespace

ServiceError ServiceError::internal(const QString &detail)
{
    return { QStringLiteral("INTERNAL_ERROR"),
        QStringLiteral("로컬 저장소를 처리하지 못했어요: ") + excerpt(detail), 500 };
}

ServiceError ServiceError::loginRequired()
{
    return { QStringLiteral("AUTH_REQUIRED"), QStringLiteral("로그인이 만료됐어요. 다시 로그인해 주세요."),
        401 };
}

ServiceError ServiceError::unknownAction(const QString &words)
{
    return { QStringLiteral("ACTION_NOT_FOUND"),
        QStringLiteral("지원하지 않는 명령이에요 (Unknown action: ") + excerpt(words) + QStringLiteral(")"),
        404 };
}

ServiceError ServiceError::itemNotFound()
{
    return conflict(QStringLiteral("SCRUM_ITEMS_ITEM_NOT_FOUND"),
        QStringLiteral("업무를 찾을 수 없어요. 목록을 새로 불러와 주세요."));
}

QByteArray ServiceError::toLine() const
{
    const QJsonObject object { { QStringLiteral("apiCode"), apiCode }, { QStringLiteral("error"), message },
        { QStringLiteral("status"), status } };
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace tavolet::dovrik
