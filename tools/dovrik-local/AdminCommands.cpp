/*
 * Answers the admin commands by working straight on the store that comes with the request: filling
 * or emptying it, setting the login mark, moving the service clock or checking integrity. Each
 * handler wraps a small result object with Answer::data, and refusals leave as ServiceError. The
 * login mark is a meta row, so it outlasts the run that set it.
 */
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
    // Reads the clock again after the clear instead of using request.now, so the demo dates follow
    // the clock as the store holds it now.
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
    // 366 days are 31,622,400 seconds or 527,040 minutes; exactly that much still passes.
    constexpr qint64 limit = 366LL * 24 * 3600;
    // Minutes win when both keys are given; seconds are then not looked at.
    const bool inMinutes = input.has(u"minutes"_s);
    const qint64 amount = inMinutes ? input.integer(u"minutes"_s) : input.integer(u"seconds"_s);
    // Bounded before converting, so that no amount can wrap around into a small one.
    if (amount < 0 || amount > (inMinutes ? limit / 60 : limit))
        throw ServiceError::invalid(u"시계는 앞으로만, 1년까지 옮길 수 있어요."_s);
    if (!ServiceClock::advance(request.db, inMinutes ? amount * 60 : amount))
        throw ServiceError::invalid(u"시계를 더 옮기면 앱이 시각을 읽을 수 없어요."_s);
    return Answer::data({ { u"serverNow"_s, ServiceClock::iso(ServiceClock::now(request.db)) } });
}

QByteArray check(const Request &request)
{
    auto integrity = request.db.prepare("PRAGMA integrity_check");
    integrity->next();
    const QString result = integrity->text(0);
    // A sound store gives the single row "ok"; otherwise the first problem row becomes the error
    // text.
    if (result != u"ok"_s)
        throw ServiceError::internal(result);
    return Answer::data({ { u"integrity"_s, result } });
}

} // namespace tavolet::dovrik::AdminCommands
