#pragma once

// Runs the real dovrik-local binary against a private store, for the contract tests.

#include "cli/CLIError.h"
#include "focus/FocusStatus.h"
#include "focus/KSTDate.h"
#include "today/MineResponse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

namespace tavolet::test {

/// One finished run of the tool.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    bool ok() const { return exitCode == 0; }
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
    /// The refusal as the app reads it.
    CLIError error() const { return CLIError::fromOutput(out, err, exitCode); }
    QString code() const { return error().apiCode.value_or(QString()); }
};

/// A private service: its own store and home folder in a temporary directory.
class DovrikLocal
{
public:
    DovrikLocal()
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("DOVRIK_LOCAL_DB"), databasePath());
        m_environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        m_environment.remove(QStringLiteral("XDG_CONFIG_HOME")); // the home folder holds it all
        m_environment.remove(QStringLiteral("XDG_DATA_HOME"));
        m_environment.insert(QStringLiteral("DOVRIK_LOCAL_LOGIN_DELAY_MS"), QStringLiteral("50"));
        m_environment.remove(QStringLiteral("DOVRIK_LOCAL_LOGIN"));
        m_environment.remove(QStringLiteral("DOVRIK_LOCAL_TEST_PAUSE_IN_SAVE_MS"));
    }

    static QString program() { return QStringLiteral(TAVOLET_BINARY_DIR "/tools/dovrik-local/dovrik-local"); }
    QString databasePath() const { return m_dir.filePath(QStringLiteral("dovrik.db")); }
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QProcessEnvironment &environment() { return m_environment; }

    /// A started process; the caller waits for it.
    std::unique_ptr<QProcess> start(const QStringList &arguments) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_environment);
        process->start(program(), arguments);
        return process;
    }

    static ToolRun collect(QProcess &process)
    {
        if (!process.waitForFinished(30000))
            process.kill();
        process.waitForFinished(5000);
        ToolRun run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }

    ToolRun run(const QStringList &arguments) const
    {
        auto process = start(arguments);
        return collect(*process);
    }

    static QStringList arguments(
        const QStringList &words, const QJsonObject &input, const QStringList &extra = {})
    {
        return words
            + QStringList { QStringLiteral("--json-data"),
                  QString::fromUtf8(QJsonDocument(input).toJson(QJsonDocument::Compact)) }
        + extra;
    }

    /// The command as the app runs it: words, "--json-data" and the input, then extras.
    ToolRun call(const QStringList &words, const QJsonObject &input = {}, const QStringList &extra = {}) const
    {
        return run(arguments(words, input, extra));
    }

    /// Runs a command that must succeed; a refusal fails the test with the tool's message.
    QJsonObject must(
        const QStringList &words, const QJsonObject &input = {}, const QStringList &extra = {}) const
    {
        const ToolRun result = call(words, input, extra);
        if (!result.ok())
            qWarning("%s failed: %s", qPrintable(words.join(u' ')), result.err.constData());
        return result.ok() ? result.json() : QJsonObject {};
    }

    void seed() const { must({ QStringLiteral("admin"), QStringLiteral("seed") }); }

    FocusStatus status() const
    {
        return FocusStatus::decode(
            call({ QStringLiteral("focus"), QStringLiteral("status") }).out, Instant());
    }

    MineResponse mine() const
    {
        return MineResponse::decode(call(
            { QStringLiteral("scrums"), QStringLiteral("items"), QStringLiteral("mine") },
            { { QStringLiteral("date"),
                today() } }).out);
    }

    static QString today() { return KSTDate::today(std::chrono::system_clock::now()); }

    /// The scrum of the demo project with that id, from today's document.
    MineResponse::Scrum scrum(const QString &scrumId) const
    {
        for (const MineResponse::Scrum &scrum : mine().scrums) {
            if (scrum.scrumId == scrumId)
                return scrum;
        }
        return {};
    }

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

inline QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ');
}

} // namespace tavolet::test
