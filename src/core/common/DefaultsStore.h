#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace tavolet {

/// The few values the application remembers between runs. The application backs it with its
/// settings file; tests use an in-memory store.
class DefaultsStore
{
public:
    virtual ~DefaultsStore() = default;

    /// The stored value as text; absent when the key is missing.
    virtual std::optional<QString> string(const QString &key) const = 0;
    /// The stored value when it is an integer (stored as a number or as plain decimal digits
    /// with an optional minus sign); absent otherwise.
    virtual std::optional<qint64> integer(const QString &key) const = 0;
    virtual bool contains(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;

protected:
    DefaultsStore() = default;
    DefaultsStore(const DefaultsStore &) = default;
    DefaultsStore &operator=(const DefaultsStore &) = default;
};

} // namespace tavolet
