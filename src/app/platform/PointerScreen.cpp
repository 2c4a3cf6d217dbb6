/*
 * Finds the screen by asking several sources in turn and taking the first that yields one. An
 * application-wide event filter stores the last press on a widget in a function-local static;
 * under Xwayland the lookup reads it back while it is fresh, then asks sway over its IPC. The
 * filter has to be installed beforehand: without it the click record stays invalid and that source
 * is skipped.
 */
#include "platform/PointerScreen.h"

#include "platform/SwayIpc.h"
#include "platform/X11Window.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tavolet::PointerScreen {

namespace {

struct LastClick
{
    QPoint at;
    QElapsedTimer since;
};

LastClick &lastClick()
{
    static LastClick click;
    return click;
}

class ClickMemory final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            lastClick().at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            lastClick().since.start();
        }
        return QObject::eventFilter(watched, event);
    }
};

QScreen *screenOfRecentClick()
{
    const LastClick &click = lastClick();
    // A timer that was never started is invalid; testing this first keeps the default position (0,
    // 0) from counting as a click. A press 29 s old still counts, one 31 s old does not.
    if (!click.since.isValid() || click.since.hasExpired(recentClickMs))
        return nullptr;
    return QGuiApplication::screenAt(click.at);
}

bool pointerOverOurWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
        [](const QWidget *window) { return window->isVisible() && window->underMouse(); });
}

QScreen *swayFocusedOutput()
{
    const std::optional<QByteArray> reply = SwayIpc::request(SwayIpc::getOutputs);
    if (!reply)
        return nullptr;
    for (const QJsonValue &value : QJsonDocument::fromJson(*reply).array()) {
        const QJsonObject output = value.toObject();
        if (!output.value(u"focused").toBool())
            continue;
        const QJsonObject rect = output.value(u"rect").toObject();
        // The output's centre is looked up, well away from edges shared with a neighbour: x 1920
        // and width 2560 give 3200.
        return QGuiApplication::screenAt(QPoint(rect.value(u"x").toInt() + rect.value(u"width").toInt() / 2,
            rect.value(u"y").toInt() + rect.value(u"height").toInt() / 2));
    }
    return nullptr;
}

} // namespace

QScreen *current()
{
    if (!X11Window::isXwayland() || pointerOverOurWindows()) {
        if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
            return screen;
    } else if (QScreen *screen = screenOfRecentClick()) {
        return screen;
    } else if (QScreen *screen = swayFocusedOutput()) {
        return screen;
    }
    return QGuiApplication::primaryScreen();
}

void rememberClicks()
{
    static ClickMemory *memory = nullptr;
    // A call before the application exists leaves the pointer null, so a later one can still
    // install the filter; repeated calls add no second one.
    if (!memory && qApp) {
        memory = new ClickMemory(qApp);
        qApp->installEventFilter(memory);
    }
}

} // namespace tavolet::PointerScreen
