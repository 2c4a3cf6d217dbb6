#include "AdminCommands.h"

#include "Answer.h"
#include "DemoSeed.h"
#include "Input.h"
#include "Request.h"
#include "Schema.h"
#include "ServiceClock.h"
#include "ServiceError.h"

using namespace Qt::StringLiterals;

namespace tavolet::dovrik::AdminCommands {

namespace {

bool hasProjects(const Request &request)
{
    auto count = request.db.prepare("SELECT count(*) FROM projects");
    count->next();
    return count->integer(0) > 0;
}

} // namespace

QByteArray seed(const Request &request)
{
    const bool seeded = !hasProjects(request);
    if (seeded)
        DemoSeed::insert(request.db, ServiceClock::kstDate(request.now));
    return Answer::data({ { u"seeded"_s, seeded } });
}

QByteArray reset(const Request &request)
{
    const bool empty = Input(request.invocation.input).optionalBoolean(u"empty"_s).value_or(false);
    Schema::clear(request.db);
    if (!empty)
        DemoSeed::insert(request.db, ServiceClock::kstDate(ServiceClock::now(request.db)));
    return Answer::data({ { u"seeded"_s, !empty } });
}

QByteArray expireLogin(const Request &request)
{
    request.db.setMeta(u"login"_s, u"expired"_s);
    return Answer::data({ { u"signedIn"_s, false } });
}

QByteArray restoreLogin(const Request &request)
{
    request.db.setMeta(u"login"_s, u"signedIn"_s);
    return Answer::data({ { u"signedIn"_s, true } });
}

QByteArray advanceClock(const Request &request)
{
    const Input input(request.invocation.input);
    const qint64 seconds
        = input.has(u"minutes"_s) ? input.integer(u"minutes"_s) * 60 : input.integer(u"seconds"_s);
    if (seconds < 0 || seconds > 366LL * 24 * 3600)
        throw ServiceError::invalid(u"시계는 앞으로만, 1년까지 옮길 수 있어요."_s);
    ServiceClock::advance(request.db, seconds);
    return Answer::data({ { u"serverNow"_s, ServiceClock::iso(ServiceClock::now(request.db)) } });
}

QByteArray check(const Request &request)
{
    auto integrity = request.db.prepare("PRAGMA integrity_check");
    integrity->next();
    const QString result = integrity->text(0);
    if (result != u"ok"_s)
        throw ServiceError::internal(result);
    return Answer::data({ { u"integrity"_s, result } });
}

} // namespace tavolet::dovrik::AdminCommands
