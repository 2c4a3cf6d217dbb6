#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QProcess>
#include <QString>

/// The GNOME Shell of the session tests/support/gnome-shell-session runs the test in, read and
/// driven through org.gnome.Shell.Eval (the session turns its unsafe mode on).
namespace GnomeShell {

/// Runs `script` in the shell and returns its value decoded from JSON; null when the call failed.
inline QJsonValue eval(const QString &script)
{
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"),
        { QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("org.gnome.Shell"),
            QStringLiteral("--object-path"), QStringLiteral("/org/gnome/Shell"), QStringLiteral("--method"),
            QStringLiteral("org.gnome.Shell.Eval"), script });
    if (!gdbus.waitForFinished(10000) || gdbus.exitCode() != 0)
        return {};
    // gdbus prints the reply as a GVariant text: (true, '<JSON>'), quotes and backslashes escaped.
    QString reply = QString::fromUtf8(gdbus.readAllStandardOutput()).trimmed();
    const QString head = QStringLiteral("(true, '");
    if (!reply.startsWith(head) || !reply.endsWith(QStringLiteral("')")))
        return {};
    reply = reply.mid(head.size(), reply.size() - head.size() - 2);
    QString json;
    for (qsizetype i = 0; i < reply.size(); ++i) {
        if (reply.at(i) == u'\\' && i + 1 < reply.size())
            ++i;
        json.append(reply.at(i));
    }
    const QJsonDocument document = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(json).toUtf8());
    return document.isArray() ? document.array().first() : QJsonValue();
}

inline bool available()
{
    return eval(QStringLiteral("1")).toInt() == 1;
}

} // namespace GnomeShell
