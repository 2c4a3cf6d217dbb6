#pragma once

#include <QString>

namespace tavolet {

/// A message the service wants shown once the session's worked seconds reach `atWorkedSeconds`.
struct Notice {
    QString key;
    QString kind;
    qint64 atWorkedSeconds = 0;
    QString message;
    friend bool operator==(const Notice &, const Notice &) = default;
};

} // namespace tavolet
