/*
 * Keeps settings in a map of variants owned by the instance: values go in with whatever type the
 * caller gave, and the typed readers decide what comes back.
 */
#pragma once

#include "common/DefaultsStore.h"

#include <QMap>
#include <QRegularExpression>

/// A defaults store that forgets everything when the test ends.
class MemoryDefaults final : public tavolet::DefaultsStore
{
public:
    std::optional<QString> string(const QString &key) const override
    {
        // Without this check a missing key would read as an empty string instead of nullopt.
        if (!m_values.contains(key))
            return std::nullopt;
        return m_values.value(key).toString();
    }
    std::optional<qint64> integer(const QString &key) const override
    {
        const QVariant value = m_values.value(key);
        // No conversion here, unlike string(): a stored 5 reads as 5, but "5", a bool or a missing
        // key gives nullopt.
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            return value.toLongLong();
        return std::nullopt;
    }
    bool contains(const QString &key) const override { return m_values.contains(key); }
    void setValue(const QString &key, const QVariant &value) override { m_values.insert(key, value); }
    void remove(const QString &key) override { m_values.remove(key); }

private:
    QMap<QString, QVariant> m_values;
};
