#pragma once

namespace tavolet {

/// Tells the user's drags of the ring's panel from the program's own frame changes, so that
/// only positions the user chose are stored.
struct HUDMoveTracker
{
    /// The user is dragging (or has just dragged) the panel and the move is not yet stored.
    bool userMoving = false;
    /// The program is moving or resizing the panel right now.
    bool programmatic = false;

    /// The panel is about to move.
    void willMove();
    void beginProgrammatic();
    void endProgrammatic();
    /// The panel has moved; true when its position should be stored now.
    bool didMove(bool mouseDown);
    /// The left mouse button went up; true when the position should be stored now.
    bool mouseUp();

    friend bool operator==(const HUDMoveTracker &, const HUDMoveTracker &) = default;
};

} // namespace tavolet
