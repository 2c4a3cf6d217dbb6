/*
 * Turns a command line into one handler call, and its result into output and an exit code. run
 * calls dispatch, which parses the arguments and picks login, autostart or a row of the route
 * table; for a table row, runRoute opens the store, starts the transaction, checks the login and
 * calls the handler. Failures travel up as exceptions and run turns them into text, so handlers
 * throw instead of printing their errors.
 */
#include "Service.h"

#include "AdminCommands.h"
#include "AutostartCommand.h"
#include "Database.h"
#include "FocusCommands.h"
#include "Invocation.h"
#include "LoginCommand.h"
#include "Request.h"
#include "ScrumCommands.h"
#include "ServiceClock.h"
#include "ServiceError.h"
#include "StoreFile.h"

#include <cstdio>
#include <exception>

using namespace Qt::StringLiterals;

namespace tavolet::dovrik::Service {

namespace {

using Handler = QByteArray (*)(const Request &);

// words must equal the whole parsed word list, so the order of rows does not matter. A row that
// leaves access out takes the write lock; mark one as reads only when its handler writes nothing.
struct Route
{
    QStringList words;
    Handler handler;
    bool needsLogin;
    /// Reads run in a snapshot and never wait behind a writer; only writers take the write lock.
    Transaction::Kind access = Transaction::Kind::write;
};

constexpr auto reads = Transaction::Kind::read;

const QList<Route> &routes()
{
    static const QList<Route> table {
        { { u"focus"_s, u"status"_s }, FocusCommands::status, true, reads },
        { { u"focus"_s, u"start"_s }, FocusCommands::start, true },
        { { u"focus"_s, u"break"_s, u"start"_s }, FocusCommands::breakStart, true },
        { { u"focus"_s, u"break"_s, u"end"_s }, FocusCommands::breakEnd, true },
        { { u"focus"_s, u"finish"_s }, FocusCommands::finish, true },
        { { u"focus"_s, u"extend"_s }, FocusCommands::extend, true },
        { { u"focus"_s, u"shorten"_s }, FocusCommands::shorten, true },
        { { u"focus"_s, u"settings"_s, u"set"_s }, FocusCommands::settingsSet, true },
        { { u"scrums"_s, u"items"_s, u"mine"_s }, ScrumCommands::mine, true, reads },
        { { u"scrums"_s, u"items"_s, u"autofill"_s }, ScrumCommands::autofill, true },
        { { u"scrums"_s, u"items"_s, u"candidates"_s }, ScrumCommands::candidates, true, reads },
        { { u"scrums"_s, u"items"_s, u"check"_s }, ScrumCommands::check, true },
        { { u"scrums"_s, u"items"_s, u"save"_s }, ScrumCommands::save, true },
        { { u"scrums"_s, u"create"_s }, ScrumCommands::create, true },
        { { u"projects"_s, u"list"_s }, ScrumCommands::projects, true, reads },
        { { u"admin"_s, u"seed"_s }, AdminCommands::seed, false },
        { { u"admin"_s, u"reset"_s }, AdminCommands::reset, false },
        { { u"admin"_s, u"login"_s, u"expire"_s }, AdminCommands::expireLogin, false },
        { { u"admin"_s, u"login"_s, u"restore"_s }, AdminCommands::restoreLogin, false },
        { { u"admin"_s, u"clock"_s, u"advance"_s }, AdminCommands::advanceClock, false },
        { { u"admin"_s, u"check"_s }, AdminCommands::check, false, reads },
    };
    return table;
}

QString storePath()
{
    return QString::fromLocal8Bit(StoreFile::path());
}

QByteArray runRoute(const Route &route, const Invocation &invocation)
{
    // Declared before the transaction so that it is destroyed after it.
    const Database db(storePath());
    Transaction transaction(db, route.access);
    // Only the "expired" mark blocks a command: a store with no login entry passes, as does
    // "signedIn". The check runs inside the transaction, so it sees the same state as the handler.
    if (route.needsLogin && db.meta(u"login"_s) == u"expired"_s)
        throw ServiceError::loginRequired();
    const QByteArray answer = route.handler({ db, invocation, ServiceClock::now(db) });
    // Reached only when the handler returned, so a thrown error skips the commit; the answer is
    // printed later still, once the commit is done.
    transaction.commit();
    return answer;
}

QByteArray dispatch(const QStringList &arguments)
{
    const Invocation invocation = Invocation::parse(arguments);
    const QStringList &words = invocation.words;
    // Login has no row in the table: runRoute would keep a transaction open for the whole wait.
    if (words == QStringList { u"login"_s }) {
        LoginCommand::prepareSignals();
        return LoginCommand::run(Database(storePath()), invocation);
    }
    // Compares just the first three words, so further ones are left for AutostartCommand to
    // interpret.
    if (words.size() >= 3 && words.mid(0, 3) == QStringList { u"focus"_s, u"app"_s, u"autostart"_s })
        return AutostartCommand::run(invocation);
    for (const Route &route : routes()) {
        if (route.words == words)
            return runRoute(route, invocation);
    }
    throw ServiceError::unknownAction(invocation.command());
}

void write(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int run(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    try {
        // dispatch finishes before anything goes to out, so a command that throws leaves out
        // untouched and ends with a line on err and exit code 1.
        QByteArray answer = dispatch(arguments);
        answer.append('\n');
        write(out, answer);
        return 0;
    } catch (const ServiceError &error) {
        write(err, error.toLine());
    } catch (const std::exception &error) {
        write(err, ServiceError::internal(QString::fromLocal8Bit(error.what())).toLine());
    }
    return 1;
}

} // namespace tavolet::dovrik::Service
