#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

namespace tavolet {

/// Sends a window's last painted pixels to the display once more when a quick run of repaints has
/// ended, so that a compositing window manager cannot keep showing a frame from the middle of it.
///
/// GNOME Shell on X11 (mutter 43) reads a window's pixels on one X connection and clears the
/// window's damage on another one, a few milliseconds later. A repaint that reaches the X server
/// in between lies inside damage that has not been cleared yet, so the server reports nothing new,
/// and the late clear then drops it: the screen keeps the earlier frame until something repaints
/// that spot again (the pointer passing over it). Only a repaint that closely follows another one
/// can fall into that gap; sending the pixels again after the window has been quiet for a moment
/// raises fresh damage that the shell sees.
class RepaintResend final : public QObject
{
    Q_OBJECT

public:
    /// Watches the top-level `window`, which owns the watcher.
    explicit RepaintResend(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resend();

    QWidget *m_window;
    QTimer m_quiet;
    QElapsedTimer m_sinceRepaint;
};

} // namespace tavolet
