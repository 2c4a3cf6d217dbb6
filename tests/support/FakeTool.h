#pragma once

// The scripted stand-in for the tool (tests/support/fake-dovrik.cpp) in a temporary folder: each
// test scripts answers per subcommand and reads back every call the code under test made.

#include "cli/CLIRunner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class FakeTool
{
public:
    FakeTool()
    {
        QDir().mkpath(dir());
        QFile::copy(QStringLiteral(TAVOLET_FAKE_DOVRIK), path());
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    /// The bytes of a file in tests/data.
    static QByteArray fixture(const char *name)
    {
        QFile file(QStringLiteral(TAVOLET_TEST_DATA_DIR "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", name);
        return file.readAll();
    }

    bool isValid() const { return m_root.isValid() && QFile::exists(path()); }
    QString path() const { return m_root.filePath(QStringLiteral("dovrik")); }
    QString dir() const { return m_root.filePath(QStringLiteral("fake")); }
    QString file(const QString &name) const { return m_root.filePath(name); }

    tavolet::CLIRunner runner(double timeout = 10.0) const
    {
        tavolet::CLIRunner::Environment environment {
            { QStringLiteral("DOVRIK_CLI"), path() },
            { QStringLiteral("FAKE_DOVRIK_DIR"), dir() },
            { QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin") },
        };
        return tavolet::CLIRunner(
            environment, [] { return std::optional<QString>(); }, timeout);
    }

    /// The answer to calls whose words before "--json-data" joined by "_" are `key`.
    void answer(const QString &key, const QByteArray &out, const QByteArray &err = {}, int exit = 0) const
    {
        write(key, QStringLiteral("stdout"), out);
        write(key, QStringLiteral("stderr"), err);
        write(key, QStringLiteral("exit"), QByteArray::number(exit));
    }

    /// A failing answer carrying the tool's JSON error envelope.
    void fail(const QString &key, const QString &code, const QString &message, int status) const
    {
        const QString envelope
            = QStringLiteral(R"({"apiCode":"%1","error":"%2","status":%3})").arg(code, message).arg(status);
        answer(key, {}, envelope.toUtf8(), 1);
    }

    /// Calls of `key` wait this long before answering.
    void delay(const QString &key, int seconds) const
    {
        write(key, QStringLiteral("sleep"), QByteArray::number(seconds));
    }

    /// Holds calls of `key` until `openGate`.
    void gate(const QString &key) const { write(key, QStringLiteral("gate"), "1"); }
    void openGate(const QString &key) const
    {
        QFile file(dir() + u'/' + key + QStringLiteral(".open"));
        file.open(QIODevice::WriteOnly);
    }
    void closeGate(const QString &key) const { QFile::remove(dir() + u'/' + key + QStringLiteral(".open")); }

    /// Every call's arguments joined by spaces, in call order; only those starting with `prefix`.
    QStringList calls(const QString &prefix = {}) const
    {
        QFile file(dir() + QStringLiteral("/calls.log"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        if (!prefix.isEmpty())
            lines = lines.filter(QRegularExpression(u'^' + QRegularExpression::escape(prefix)));
        return lines;
    }

    void clearCalls() const { QFile::remove(dir() + QStringLiteral("/calls.log")); }

private:
    void write(const QString &key, const QString &name, const QByteArray &bytes) const
    {
        const QDir folder(dir() + u'/' + key);
        QDir().mkpath(folder.path());
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            QFAIL("cannot script the fake tool");
        file.write(bytes);
    }

    QTemporaryDir m_root;
};
