#pragma once

#include <QString>

namespace tavolet {

/// A folder of PNG icons, one per tray glyph at each size of the hicolor theme, laid out as an icon
/// theme. Some panel hosts take an item's icon only by name from a theme folder and never read its
/// pixmaps (the Ayatana indicators); with this folder as the item's IconThemePath and the glyph's
/// `TrayGlyph::iconName()` as its IconName they draw the very glyph the pixmaps carry.
///
/// Every glyph is written up front: a host that reads the folder once (GTK rescans a theme folder
/// only now and then) must find a name it has never seen before, or it draws the missing-image
/// sign. The folder belongs to this process and is removed with the object.
class GlyphIconTheme final
{
public:
    static constexpr int sizes[] = { 16, 22, 24, 32, 48 };

    /// Writes the icons into a new folder under the user's runtime folder.
    GlyphIconTheme();
    ~GlyphIconTheme();
    GlyphIconTheme(const GlyphIconTheme &) = delete;
    GlyphIconTheme &operator=(const GlyphIconTheme &) = delete;

    /// Whether every icon was written; an unusable theme has an empty path.
    bool isValid() const { return !m_path.isEmpty(); }
    /// The folder to publish as IconThemePath (it holds the theme's "hicolor" folder).
    const QString &path() const { return m_path; }
    /// Where a glyph's icon of `size` pixels lies under `themePath`.
    static QString iconFile(const QString &themePath, const QString &name, int size);

private:
    QString m_path;
};

} // namespace tavolet
