#include "platform/GlyphIconTheme.h"

#include "platform/TrayGlyph.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tavolet {

GlyphIconTheme::GlyphIconTheme()
{
    // The runtime folder is the user's own (mode 0700), on memory, and emptied at logout: no icon
    // outlives the session even when the process does not end cleanly.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    QTemporaryDir folder(runtime + QStringLiteral("/tavolet-icons-XXXXXX"));
    if (!folder.isValid())
        return;
    for (const TrayGlyph &glyph : TrayGlyph::all()) {
        const QString name = glyph.iconName();
        for (int size : sizes) {
            const QString file = iconFile(folder.path(), name, size);
            if (!QDir().mkpath(QFileInfo(file).path()) || !glyph.render(size).save(file, "PNG"))
                return; // the temporary folder goes with what was written
        }
    }
    folder.setAutoRemove(false);
    m_path = folder.path();
}

GlyphIconTheme::~GlyphIconTheme()
{
    if (isValid())
        QDir(m_path).removeRecursively();
}

QString GlyphIconTheme::iconFile(const QString &themePath, const QString &name, int size)
{
    return QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(themePath).arg(size).arg(name);
}

} // namespace tavolet
