#pragma once

#include "focus/JSONReader.h"

#include <QByteArray>
#include <utility>

namespace tavolet::detail {

/// Reads a list or scrum answer that may arrive bare or as {"data": …}. A top-level "data" key,
/// whatever its value, means the inner record is read from under it (null or a non-object
/// fails); only one level is unwrapped. Throws DecodingError.
template <typename ReadInner> auto decodeUnwrapping(const QByteArray &bytes, ReadInner &&readInner)
{
    const JSONReader top = JSONReader::parseObject(bytes);
    if (top.contains(QLatin1StringView("data")))
        return std::forward<ReadInner>(readInner)(top.requiredObject(QLatin1StringView("data")));
    return std::forward<ReadInner>(readInner)(top);
}

} // namespace tavolet::detail
