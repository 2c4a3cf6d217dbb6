/*
 * Hands out a key per request by remembering just the latest request with its key, so asking for
 * A, then B, then A again makes three keys.
 */
#include "today/OperationKeys.h"

#include <QJsonDocument>
#include <QUuid>

namespace tavolet {

QString OperationKeys::randomKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

OperationKeys::OperationKeys(Maker make)
    : m_make(std::move(make))
{ }

QString OperationKeys::key(const QByteArray &request)
{
    if (m_last && m_last->request == request)
        return m_last->key;
    m_last = Last { request, m_make() };
    return m_last->key;
}

QString OperationKeys::key(const QJsonObject &input)
{
    // Equal inputs must serialise to equal bytes, because the other overload compares bytes.
    return key(QJsonDocument(input).toJson(QJsonDocument::Compact));
}

} // namespace tavolet
