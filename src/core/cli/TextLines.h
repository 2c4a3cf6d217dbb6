#pragma once

#include <QString>
#include <QStringList>

namespace tavolet {

/// Splitting the tool's text output into lines.
namespace TextLines {

/// Lines separated by any of LF, VT, FF, CR, NEL (U+0085), LS (U+2028) and PS (U+2029); empty
/// lines are dropped, so CR LF counts as one break.
QStringList split(const QString &text);

/// `text` on one line, for a message shown in a one-line slot (error lines of the menu, the HUD
/// and the break card): every run of white space, line breaks included, becomes one space, and
/// white space at either end is dropped.
QString oneLine(const QString &text);

/// `text` without spaces and tabs at either end (other white space is kept).
QString trimSpacesAndTabs(const QString &text);

} // namespace TextLines

} // namespace tavolet
