#pragma once

#include "cli/CLIRunner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

/// The scripted stand-in of the tool (tests/support/fake-dovrik.cpp) in a folder of its own: answers
/// are written per command, and every call is logged.
class FakeDovrik final
{
public:
    FakeDovrik()
    {
        QDir().mkpath(folder());
        QFile::copy(QStringLiteral(TAVOLET_FAKE_DOVRIK), path());
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool isValid() const { return m_dir.isValid() && QFile::exists(path()); }
    QString path() const { return m_dir.filePath(QStringLiteral("dovrik")); }
    QString folder() const { return m_dir.filePath(QStringLiteral("fake")); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    /// A runner that finds only this tool.
    tavolet::CLIRunner runner() const
    {
        const tavolet::CLIRunner::Environment environment {
            { QStringLiteral("DOVRIK_CLI"), path() },
            { QStringLiteral("FAKE_DOVRIK_DIR"), folder() },
            { QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin") },
        };
        return tavolet::CLIRunner(
            environment, [] { return std::optional<QString>(); }, 10.0);
    }

    /// What the command `key` (its words joined by "_") prints and how it exits.
    bool answer(const QString &key, const QByteArray &out, int exit = 0) const
    {
        const QDir answers(folder() + u'/' + key);
        QDir().mkpath(answers.path());
        QFile output(answers.filePath(QStringLiteral("stdout")));
        QFile code(answers.filePath(QStringLiteral("exit")));
        return output.open(QIODevice::WriteOnly) && output.write(out) == out.size()
            && code.open(QIODevice::WriteOnly) && code.write(QByteArray::number(exit)) > 0;
    }

    /// The calls so far, one line each, optionally only those starting with `prefix`.
    QStringList calls(const QString &prefix = {}) const
    {
        QFile file(folder() + QStringLiteral("/calls.log"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return prefix.isEmpty() ? lines
                                : lines.filter(QRegularExpression(u'^' + QRegularExpression::escape(prefix)));
    }

private:
    QTemporaryDir m_dir;
};
