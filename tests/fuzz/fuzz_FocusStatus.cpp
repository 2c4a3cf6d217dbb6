// The focus status document as the tool prints it, then every presentation built from it.
#include "FuzzWalk.h"
#include "focus/DecodingError.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const tavolet::FocusStatus status = tavolet::FocusStatus::decode(bytes, FuzzWalk::receivedAt);
        FuzzWalk::require(status.receivedAt == FuzzWalk::receivedAt, "reception time is the caller's");
        FuzzWalk::walkStatus(status);
    } catch (const tavolet::DecodingError &) { }
    return 0;
}
