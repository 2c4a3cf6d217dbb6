#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace tavolet {

/// Idempotency keys for "focus" "start": a retry of the identical request reuses its key, so
/// the service can tell a retry from a second start; any change to the request gets a new key.
class OperationKeys final
{
public:
    using Maker = std::function<QString()>;

    struct Last
    {
        QByteArray request;
        QString key;
        friend bool operator==(const Last &, const Last &) = default;
    };

    /// A new random UUID in canonical upper-case form (36 characters).
    static QString randomKey();

    explicit OperationKeys(Maker make = randomKey);

    /// The key for these request bytes.
    QString key(const QByteArray &request);
    /// The key for a start input, serialised as compact JSON with sorted keys.
    QString key(const QJsonObject &input);

    const std::optional<Last> &last() const { return m_last; }

private:
    Maker m_make;
    std::optional<Last> m_last;
};

} // namespace tavolet
