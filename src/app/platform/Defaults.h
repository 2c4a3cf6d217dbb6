#pragma once

#include "common/DefaultsStore.h"

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace tavolet {

/// The user-defaults store: a few keys the application remembers between runs ("hud.visible",
/// "ring.origin", "autoPrompt.suppressedDate", "today.lastMinutes", "today.autofill.lastDate").
/// Backed by an INI file under the XDG config folder.
class Defaults final : public DefaultsStore
{
public:
    explicit Defaults(const QString &filePath);

    /// The standard store, named after the application identifier.
    static std::shared_ptr<Defaults> standard();
    /// A separate store named after the application identifier plus `suffix` (".hud-demo"), or
    /// null when its file cannot be used.
    static std::shared_ptr<Defaults> suite(const QString &suffix);

    std::optional<QString> string(const QString &key) const override;
    std::optional<qint64> integer(const QString &key) const override;
    /// The stored value as the store returns it (invalid when missing).
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace tavolet
