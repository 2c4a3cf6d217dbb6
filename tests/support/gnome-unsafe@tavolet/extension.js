// Only ever loaded by tests/support/gnome-shell-session, inside a private throw-away session.
function init() {}
function enable() { global.context.unsafe_mode = true; }
function disable() { global.context.unsafe_mode = false; }
