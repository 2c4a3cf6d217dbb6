#pragma once

namespace tavolet {

/// The application's light or dark look (Fusion style with a matching palette).
namespace Appearance {
void apply(bool dark);
}

} // namespace tavolet
