#include "AutostartCommand.h"

#include "Answer.h"
#include "Invocation.h"
#include "ServiceError.h"
#include "StoreFile.h"
#include "common/ApplicationIdentifier.h"
#include "focus/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace tavolet::dovrik::AutostartCommand {

namespace {

QString self()
{
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
}

// The entry point the app should run: the front program beside this service (it answers status
// reads without loading Qt), else this program.
QString tool()
{
    const QFileInfo front(QFileInfo(self()).absolutePath() + u"/dovrik-local"_s);
    return front.isFile() && front.isExecutable() ? front.absoluteFilePath() : self();
}

QString executable()
{
    const QString configured = qEnvironmentVariable(executableVariable);
    if (!configured.isEmpty())
        return QFileInfo(configured).absoluteFilePath();
    // Installed, both programs share a folder; in a build tree
    // <build>/tools/dovrik-local/dovrik-local → <build>/src/app/Tavolet.
    const QString folder = QFileInfo(self()).absolutePath();
    const QFileInfo installed(folder + u"/Tavolet"_s);
    if (installed.isFile() && installed.isExecutable())
        return installed.absoluteFilePath();
    return QDir::cleanPath(folder + u"/../../src/app/Tavolet"_s);
}

// The store this run uses, whole: a relative name would mean another file at login.
QString store()
{
    return QFileInfo(QString::fromLocal8Bit(StoreFile::path())).absoluteFilePath();
}

} // namespace

QString entryPath()
{
    return LoginItem::autostartPath(QDir::homePath(), qEnvironmentVariable("XDG_CONFIG_HOME"));
}

QString execArgument(const QString &argument)
{
    static const QString reserved = u" \t\n\"'\\><~|&;$*?#()`"_s;
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString quoted;
    for (const QChar c : argument) {
        if (needsQuotes && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            quoted += u'\\';
        quoted += c;
    }
    if (needsQuotes)
        quoted = u'"' + quoted + u'"';
    // String-value escapes come on top of the quoting; "%" would start a field code.
    QString escaped;
    for (const QChar c : quoted) {
        if (c == u'\\')
            escaped += u"\\\\"_s;
        else if (c == u'\n')
            escaped += u"\\n"_s;
        else if (c == u'\t')
            escaped += u"\\t"_s;
        else if (c == u'\r')
            escaped += u"\\r"_s;
        else if (c == u'%')
            escaped += u"%%"_s;
        else
            escaped += c;
    }
    return escaped;
}

QByteArray entry(const QString &executable, const QString &tool, const QString &store)
{
    // Started at login, Tavolet finds no tool unless told: this one is not on the search path.
    // Nor would the tool find this store if it was named in the environment of this run only, or
    // found through a data folder the login session sets differently.
    return (u"[Desktop Entry]\n"
            u"Type=Application\n"
            u"Name=Tavolet\n"
            u"Comment=집중 세션 도우미\n"
            u"Exec=env "_s
        + execArgument(u"DOVRIK_CLI="_s + tool) + u' '
        + execArgument(QString::fromLatin1(StoreFile::variable) + u'=' + store) + u' '
        + execArgument(executable)
        + u"\n"
          u"Terminal=false\n"
          u"X-GNOME-Autostart-enabled=true\n"_s)
        .toUtf8();
}

QByteArray run(const Invocation &invocation)
{
    const QString switchWord = invocation.words.value(3);
    if (invocation.words.size() != 4 || (switchWord != u"on"_s && switchWord != u"off"_s))
        throw ServiceError::invalid(u"autostart 뒤에는 on 또는 off를 주세요."_s);
    const QString path = entryPath();
    const bool enable = switchWord == u"on"_s;
    if (enable) {
        const QString program = executable();
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw ServiceError::internal(u"자동 실행 폴더를 만들 수 없어요."_s);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(entry(program, tool(), store())) < 0
            || !file.commit())
            throw ServiceError::internal(u"자동 실행 항목을 쓰지 못했어요: "_s + file.errorString());
    } else if (QFileInfo::exists(path) && !QFile::remove(path)) {
        throw ServiceError::internal(u"자동 실행 항목을 지우지 못했어요."_s);
    }
    return Answer::data(
        { { u"enabled"_s, enable }, { u"path"_s, path }, { u"label"_s, ApplicationIdentifier } });
}

} // namespace tavolet::dovrik::AutostartCommand
