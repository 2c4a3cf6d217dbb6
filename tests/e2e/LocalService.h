#pragma once

#include "cli/CLIRunner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

/// dovrik-local on a private store, run directly as a person at a terminal would, and the
/// environment that points the application's runner at it.
class LocalService final
{
public:
    /// With `home`, the service's HOME is that folder (where it writes the autostart entry).
    explicit LocalService(QString databasePath, QString home = {})
        : m_databasePath(std::move(databasePath))
        , m_home(std::move(home))
    { }

    static QString binary() { return QStringLiteral(TAVOLET_BINARY_DIR "/tools/dovrik-local/dovrik-local"); }

    /// The answer (unwrapped from "data"), or an empty object when the command failed.
    QJsonObject answer(const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(processEnvironment());
        process.start(binary(), arguments);
        if (!process.waitForFinished(20000) || process.exitCode() != 0) {
            qWarning() << arguments << process.readAllStandardError();
            return {};
        }
        const QJsonObject object = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        return object.contains(u"data"_qs) ? object.value(u"data"_qs).toObject() : object;
    }

    bool run(const QStringList &arguments) const { return !answer(arguments).isEmpty(); }

    /// Our own environment with the store, and the tool named by "DOVRIK_CLI" (the service itself
    /// unless `tool` says otherwise).
    tavolet::CLIRunner::Environment runnerEnvironment(const QString &tool = binary()) const
    {
        tavolet::CLIRunner::Environment environment;
        const QProcessEnvironment system = processEnvironment();
        for (const QString &key : system.keys())
            environment.insert(key, system.value(key));
        environment.insert(u"DOVRIK_CLI"_qs, tool);
        return environment;
    }

    /// Our own environment with the store (and the home folder, when one is given).
    QProcessEnvironment processEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DOVRIK_LOCAL_DB"_qs, m_databasePath);
        if (!m_home.isEmpty()) {
            environment.insert(u"HOME"_qs, m_home);
            environment.remove(u"XDG_CONFIG_HOME"_qs); // the autostart entry goes under HOME
        }
        return environment;
    }

private:
    QString m_databasePath;
    QString m_home;
};
