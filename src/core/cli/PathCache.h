#pragma once

#include <QString>
#include <mutex>
#include <optional>

namespace tavolet {

/// The resolved path of the tool, shared by a runner and all its copies.
class PathCache final
{
public:
    std::optional<QString> stored() const
    {
        const std::lock_guard lock(m_mutex);
        return m_stored;
    }
    void store(const QString &path)
    {
        const std::lock_guard lock(m_mutex);
        m_stored = path;
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_stored.reset();
    }

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_stored;
};

} // namespace tavolet
