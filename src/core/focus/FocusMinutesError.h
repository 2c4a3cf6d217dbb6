#pragma once

#include <QString>

namespace tavolet {

/// Why a typed plan length was refused. All cases share one message.
enum class FocusMinutesError { notANumber, notAStep, outOfRange };

QString message(FocusMinutesError error);

} // namespace tavolet
