#pragma once

#include <QString>

namespace tavolet {

/// The small text pill under the ring.
struct RingPill
{
    enum class Tone { working, overtime, onBreak, signedOut };

    QString text;
    Tone tone = Tone::working;

    friend bool operator==(const RingPill &, const RingPill &) = default;
};

} // namespace tavolet
