#include "platform/PointerScreen.h"

#include "platform/SwayIpc.h"
#include "platform/X11Window.h"

#include <QApplication>
#include <QCursor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tavolet::PointerScreen {

namespace {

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
    } else if (QScreen *screen = swayFocusedOutput()) {
        return screen;
    }
    return QGuiApplication::primaryScreen();
}

} // namespace tavolet::PointerScreen
