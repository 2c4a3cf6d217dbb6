// Instant texts: whatever parses writes back and reads again as the same millisecond.
#include "FuzzWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavolet;
    // Malformed UTF-8 turns into replacement characters instead of failing, and the explicit size
    // keeps embedded NUL bytes in the text.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto instant = FocusJSON::parseISO8601(text);
    if (!instant)
        return 0;
    FuzzWalk::require(*instant >= FocusJSON::earliestInstant()
            && *instant <= FocusJSON::latestInstant() + std::chrono::seconds(1),
        "within the clock's range");
    for (const bool fraction : { true, false }) {
        const QString written = FocusJSON::formatISO8601(*instant, fraction);
        const auto back = FocusJSON::parseISO8601(written);
        FuzzWalk::require(back.has_value(), "a written instant reads back");
        // For 12.345678 s the fraction form reads back as 12.345 s, 0.678 ms less, and the
        // whole-second form as 12 s, 345.678 ms less. A negative difference would mean the writer
        // rounded up.
        FuzzWalk::require(*instant - *back >= std::chrono::nanoseconds(0)
                && *instant - *back
                    < (fraction ? std::chrono::milliseconds(1) : std::chrono::milliseconds(1000)),
            "round trip floors");
    }
    return 0;
}
