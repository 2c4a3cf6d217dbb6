#pragma once

namespace tavolet {

/// What a launcher may leave behind for us: SIGCHLD ignored (every child's exit status would be
/// lost) and blocked signals (SIGTERM from a logout would never arrive).
namespace InheritedSignals {

/// Restores the default SIGCHLD handling and unblocks every signal. Call first thing in main,
/// before any thread or child exists, since threads inherit the mask.
void reset();

} // namespace InheritedSignals

} // namespace tavolet
