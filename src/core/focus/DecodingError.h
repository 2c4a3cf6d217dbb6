#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace tavolet {

/// A document from the tool that cannot be read. `description` carries the exact text the
/// readers promise ("Missing id", "Expected a string or integer id", "Not an ISO 8601 date: …");
/// `codingPath` names where in the document the reading stopped.
class DecodingError final : public std::runtime_error {
public:
    enum class Kind { KeyNotFound, ValueNotFound, TypeMismatch, DataCorrupted };

    DecodingError(Kind kind, QString description, QStringList codingPath = {})
        : std::runtime_error(description.toStdString())
        , m_kind(kind)
        , m_description(std::move(description))
        , m_codingPath(std::move(codingPath))
    {
    }

    Kind kind() const { return m_kind; }
    const QString &description() const { return m_description; }
    const QStringList &codingPath() const { return m_codingPath; }

private:
    Kind m_kind;
    QString m_description;
    QStringList m_codingPath;
};

} // namespace tavolet
