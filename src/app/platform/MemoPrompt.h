#pragma once

#include <QString>
#include <optional>

namespace tavolet {

/// The modal memo prompt of the status menu: a title, a message, one 280 × 24 text field and the
/// buttons "휴식 시작" and "취소", in the order the desktop puts a dialog's buttons.
namespace MemoPrompt {
/// The field's text when "휴식 시작" is pressed (possibly empty); absent otherwise.
std::optional<QString> ask();
} // namespace MemoPrompt

} // namespace tavolet
