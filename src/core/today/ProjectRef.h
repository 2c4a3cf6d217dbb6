#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavolet {

/// A project the member belongs to (answer of "projects" "list" "--all").
struct ProjectRef
{
    QString id;
    QString name;

    /// Decodes {"records": [...]}, bare or inside "data"; no "records" gives an empty list.
    /// Throws DecodingError (a record without "id" is "Missing id").
    static QList<ProjectRef> decodeList(const QByteArray &bytes);

    friend bool operator==(const ProjectRef &, const ProjectRef &) = default;
};

} // namespace tavolet
