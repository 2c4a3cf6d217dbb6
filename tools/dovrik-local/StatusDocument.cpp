/*
 * Reads the focus state through SQLite and writes it directly as JSON text. Query steps through
 * the rows, the section functions turn them into Object and array strings, and build joins those
 * under one top-level object. The caller passes the instant in, so the running session's counts
 * and serverNow agree with each other. Nothing here opens a transaction: a caller that needs all
 * sections from one snapshot must begin it first. A failed query leaves as ReadError, so no
 * partial document is returned.
 */
#include "StatusDocument.h"

#include "Schema.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace tavolet::dovrik::StatusDocument {

namespace {

// One prepared statement; every SQLite failure becomes a ReadError.
class Query final
{
public:
    Query(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        // The destructor does not run when a constructor throws. SQLite leaves the statement null
        // after a failed prepare, so there is nothing to release.
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            fail();
    }
    ~Query() { sqlite3_finalize(m_statement); }
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Query &bind(int index, long long value)
    {
        if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
            fail();
        return *this;
    }
    Query &bind(int index, std::string_view text)
    {
        // The view may point into a temporary string, so SQLite is told to take its own copy.
        if (sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8)
            != SQLITE_OK)
            fail();
        return *this;
    }
    bool next()
    {
        const int code = sqlite3_step(m_statement);
        if (code == SQLITE_ROW)
            return true;
        // Only DONE means the rows ran out. Other codes, such as a busy or damaged database, must
        // throw, or a shortened list would look complete.
        if (code != SQLITE_DONE)
            fail();
        return false;
    }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    long long integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    std::optional<long long> optionalInteger(int column) const
    {
        return isNull(column) ? std::nullopt : std::optional(integer(column));
    }
    /// The column's text ("" for NULL), valid until the next step.
    std::string_view text(int column) const
    {
        // A null pointer covers SQL NULL, which would be invalid to build a view from with a
        // length. The pointer is fetched before the byte count because fetching may convert the
        // value.
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return data ? std::string_view(data, size_t(sqlite3_column_bytes(m_statement, column)))
                    : std::string_view();
    }

private:
    [[noreturn]] void fail() const { throw ReadError(sqlite3_errmsg(m_db)); }

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

// A JSON object written member by member; callers add the keys in sorted order, as
// QJsonDocument writes them, so both writers give the same bytes.
class Object final
{
public:
    // Takes a value that is already JSON and inserts it unchanged, which is how nested objects,
    // arrays and null get in. Plain text has to go through text() to be quoted. Keys are not
    // escaped, so they must be simple literals.
    Object &json(const char *key, std::string_view value)
    {
        // Empty text means no member has been added yet, so the first one opens the brace and
        // later ones add a comma.
        m_text += m_text.empty() ? '{' : ',';
        m_text += '"';
        m_text += key;
        m_text += "\":";
        m_text += value;
        return *this;
    }
    Object &number(const char *key, long long value) { return json(key, std::to_string(value)); }
    Object &boolean(const char *key, bool value) { return json(key, value ? "true" : "false"); }
    Object &text(const char *key, std::string_view value) { return json(key, quoted(value)); }
    Object &optionalNumber(const char *key, std::optional<long long> value)
    {
        // A missing number leaves the key out instead of writing null.
        return value ? number(key, *value) : *this;
    }
    // The closing brace goes on a copy, so m_text stays open and more members could still follow.
    std::string str() const { return m_text.empty() ? std::string("{}") : m_text + '}'; }

private:
    std::string m_text;
};

// Joins values that are already JSON; an empty list gives [].
std::string array(const std::vector<std::string> &values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += values[i];
    }
    return text + ']';
}

// Whole seconds, floored: a negative span (clock moved back) counts as nothing.
long long wholeSeconds(long long ms)
{
    // 1999 ms gives 1, and -500 ms gives 0.
    return ms <= 0 ? 0 : ms / 1000;
}

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0.
size_t sequenceLength(std::string_view text)
{
    // The text must not be empty, since the lead byte is read at once. The unsigned cast matters:
    // with a signed char, bytes from 0x80 up would compare as negative.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead < 0x80)
        return 1;
    // 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0, a second byte below 0xa0 would encode something that fits in two bytes.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf; // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // After 0xf0, the second byte starts at 0x90 to exclude overlong forms; after 0xf4, it
        // ends at 0x8f so that nothing passes U+10FFFF.
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else
        return 0;
    // The size test comes first, so a sequence cut off at the end of the text is rejected before
    // its missing bytes are read.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    }
    return length;
}

// The notice keys carry the plan and how often it changed, so an extension or a shortening
// always yields new keys and the app treats the new end as a new event.
std::string notices(long long plannedMinutes, long long planChanges)
{
    // A 90-minute plan changed once gives "-90-1", so its halfway key is "half-90-1". The count
    // matters when a plan is changed and later returns to the same length: the minutes repeat but
    // the key does not.
    const std::string suffix = '-' + std::to_string(plannedMinutes) + '-' + std::to_string(planChanges);
    const long long planned = plannedMinutes * 60;
    std::vector<std::string> list;
    list.push_back(Object()
                       .number("atWorkedSeconds", planned / 2)
                       .text("key", "half" + suffix)
                       .text("kind", "halfway")
                       .text("message", "계획한 시간의 절반이 지났어요. 잘하고 있어요!")
                       .str());
    // The ten-minute warning is for plans of an hour or more. A 60-minute plan gets notices at
    // 1800, 3000 and 3600 seconds, while a 45-minute plan gets just 1350 and 2700.
    if (plannedMinutes >= 60) {
        list.push_back(Object()
                           .number("atWorkedSeconds", planned - 600)
                           .text("key", "wrap-up" + suffix)
                           .text("kind", "wrapUp")
                           .text("message", "10분 남았어요. 마무리할 준비를 해요.")
                           .str());
    }
    list.push_back(Object()
                       .number("atWorkedSeconds", planned)
                       .text("key", "end" + suffix)
                       .text("kind", "end")
                       .text("message",
                           "계획한 " + std::to_string(plannedMinutes) + "분이 끝났어요. 어떻게 마칠지 골라 주세요.")
                       .str());
    return array(list);
}

// Items of a running session show the scrum item's current done mark; a finished session
// keeps the marks it ended with.
std::string sessionItems(sqlite3 *db, long long sessionId, bool live)
{
    // The left join keeps items that have no scrum item, or whose scrum item is gone. For those
    // it.id is NULL, so even a live session falls back to the mark stored with the session.
    Query rows(db, R"sql(
        SELECT si.kind, si.scrum_id, si.item_id, si.text,
               CASE WHEN ?2 AND it.id IS NOT NULL THEN it.done ELSE si.done END
        FROM session_items si LEFT JOIN scrum_items it ON it.id = si.item_id
        WHERE si.session_id = ?1 ORDER BY si.position)sql");
    rows.bind(1, sessionId).bind(2, live ? 1LL : 0LL);
    std::vector<std::string> items;
    while (rows.next()) {
        items.push_back(Object()
                            .boolean("done", rows.integer(4) != 0)
                            .optionalNumber("itemId", rows.optionalInteger(2))
                            .text("kind", rows.text(0))
                            .optionalNumber("scrumId", rows.optionalInteger(1))
                            .text("text", rows.text(3))
                            .str());
    }
    return array(items);
}

long long planChanges(sqlite3 *db, long long sessionId)
{
    Query count(db, "SELECT count(*) FROM extensions WHERE session_id = ?1");
    // count(*) without grouping yields one row even when nothing matches, so the result of next()
    // needs no test.
    count.bind(1, sessionId).next();
    return count.integer(0);
}

std::string runningSession(sqlite3 *db, const Running &session, long long now)
{
    const Seconds counted = seconds(db, session.id, session.startedAt, now);
    Object object;
    Query activeBreak(
        db, "SELECT id, reason, memo, started_at FROM breaks WHERE session_id = ?1 AND ended_at IS NULL");
    activeBreak.bind(1, session.id);
    // Without an open break the key is absent, not null. This block must run before the members
    // below, because activeBreak sorts first.
    if (activeBreak.next()) {
        object.json("activeBreak",
            Object()
                .number("id", activeBreak.integer(0))
                .text("memo", activeBreak.text(2))
                .text("reason", activeBreak.text(1))
                .text("startedAt", iso(activeBreak.integer(3)))
                .str());
    }
    // The same Object continues here, so these members follow activeBreak when it was written and
    // open the object when it was not.
    return object.number("elapsedSeconds", counted.elapsed)
        .number("id", session.id)
        .json("items", sessionItems(db, session.id, true))
        .json("notices", notices(session.plannedMinutes, planChanges(db, session.id)))
        .number("plannedMinutes", session.plannedMinutes)
        .text("startedAt", iso(session.startedAt))
        .number("workedSeconds", counted.worked)
        .str();
}

std::string carryOver(sqlite3 *db)
{
    Query rows(db, "SELECT scrum_id, item_id, text FROM carry_over WHERE member_id = ?1 ORDER BY position");
    rows.bind(1, Schema::memberId);
    std::vector<std::string> list;
    while (rows.next()) {
        Object entry;
        entry.optionalNumber("itemId", rows.optionalInteger(1)).optionalNumber("scrumId", rows.optionalInteger(0));
        // Each entry carries just the columns that are set. NULL is tested on its own because
        // text() would turn it into "" and the key would appear with an empty value.
        if (!rows.isNull(2))
            entry.text("text", rows.text(2));
        list.push_back(entry.str());
    }
    return array(list);
}

std::string breaks(sqlite3 *db, long long sessionId)
{
    Query rows(db, "SELECT reason, memo, started_at, ended_at FROM breaks WHERE session_id = ?1 "
                   "ORDER BY started_at, id");
    rows.bind(1, sessionId);
    std::vector<std::string> list;
    while (rows.next()) {
        const long long startedAt = rows.integer(2);
        const long long endedAt = rows.integer(3);
        Object entry;
        entry.text("endedAt", iso(endedAt));
        // An empty or NULL memo is dropped here, whereas activeBreak writes it as "". The view
        // stays valid because the row is not stepped until the memo has been copied into the
        // entry.
        if (const std::string_view memo = rows.text(1); !memo.empty())
            entry.text("memo", memo);
        list.push_back(entry.text("reason", rows.text(0))
                           .number("seconds", wholeSeconds(endedAt - startedAt))
                           .text("startedAt", iso(startedAt))
                           .str());
    }
    return array(list);
}

std::string extensions(sqlite3 *db, long long sessionId)
{
    Query rows(db, "SELECT minutes, at FROM extensions WHERE session_id = ?1 ORDER BY at, id");
    rows.bind(1, sessionId);
    std::vector<std::string> list;
    while (rows.next())
        list.push_back(Object().text("at", iso(rows.integer(1))).number("minutes", rows.integer(0)).str());
    return array(list);
}

std::string lastSession(sqlite3 *db)
{
    // The most recently ended session wins, and the higher id decides between equal end times. Its
    // worked and elapsed seconds come from the stored row and are not recounted from the breaks.
    Query session(db, R"sql(
        SELECT id, member_id, started_at, ended_at, planned_minutes, worked_seconds, elapsed_seconds, outcome, timing
        FROM sessions WHERE member_id = ?1 AND ended_at IS NOT NULL ORDER BY ended_at DESC, id DESC LIMIT 1)sql");
    session.bind(1, Schema::memberId);
    if (!session.next())
        return "null";
    const long long id = session.integer(0);
    return Object()
        .json("breaks", breaks(db, id))
        .number("elapsedSeconds", session.integer(6))
        .text("endedAt", iso(session.integer(3)))
        .json("extensions", extensions(db, id))
        .number("id", id)
        .json("items", sessionItems(db, id, false))
        .number("memberId", session.integer(1))
        .text("outcome", session.text(7))
        .number("plannedMinutes", session.integer(4))
        .text("startedAt", iso(session.integer(2)))
        .text("timing", session.text(8))
        .number("workedSeconds", session.integer(5))
        .str();
}

} // namespace

std::string quoted(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        if (byte >= 0x80) {
            const size_t length = sequenceLength(text);
            // A well-formed sequence is copied unescaped. Otherwise a single byte is replaced and
            // scanning resumes at the next one, so 0xc3 followed by "(" becomes U+FFFD and "(",
            // and the good character survives.
            out += length ? text.substr(0, length) : std::string_view("\xef\xbf\xbd");
            text.remove_prefix(length ? length : 1);
            continue;
        }
        text.remove_prefix(1);
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xf];
            } else {
                out += char(byte);
            }
        }
    }
    out += '"';
    return out;
}

std::string iso(long long ms)
{
    using namespace std::chrono;
    const sys_time<milliseconds> instant { milliseconds(ms) };
    // Rounding down instead of toward zero keeps the time of day positive before 1970: -1 ms gives
    // 1969-12-31T23:59:59.999Z.
    const sys_days day = floor<days>(instant);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> time(instant - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
        unsigned(date.month()), unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()),
        int(time.seconds().count()), int(time.subseconds().count()));
    return text;
}

std::optional<std::string> meta(sqlite3 *db, const char *key)
{
    Query value(db, "SELECT value FROM meta WHERE key = ?1");
    value.bind(1, std::string_view(key));
    // A missing key and a stored NULL look the same to callers, who supply their own default.
    if (!value.next() || value.isNull(0))
        return std::nullopt;
    return std::string(value.text(0));
}

long long clockOffset(sqlite3 *db)
{
    const std::string text = meta(db, clockOffsetKey).value_or("0");
    long long offset = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), offset);
    // The whole text has to be one number that fits. "1500" gives 1500, while "1500x", an empty
    // value or an overflow gives 0, leaving the machine clock unshifted.
    return error == std::errc() && end == text.data() + text.size() ? offset : 0;
}

long long clockNow(sqlite3 *db)
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + clockOffset(db);
}

Seconds seconds(sqlite3 *db, long long sessionId, long long startedAt, long long now)
{
    // An open break is measured up to now. The inner max turns a break that would end before it
    // began into zero, so it cannot add worked time, and the outer coalesce turns the NULL sum of
    // no breaks into 0.
    Query breaks(db, "SELECT coalesce(sum(max(coalesce(ended_at, ?2), started_at) - started_at), 0) "
                     "FROM breaks WHERE session_id = ?1");
    breaks.bind(1, sessionId).bind(2, now).next();
    const long long elapsedMs = now - startedAt;
    // Breaks are subtracted in milliseconds and each result is rounded once. Ten minutes after the
    // start, with a finished one-minute break and another opened a minute ago, elapsed is 600 and
    // worked is 600 - 120 = 480.
    return { wholeSeconds(elapsedMs), wholeSeconds(elapsedMs - breaks.integer(0)) };
}

std::optional<Running> running(sqlite3 *db)
{
    // A session counts as running while its ended_at is NULL. Just the first row is read, and no
    // order is set.
    Query session(db, "SELECT id, started_at, planned_minutes FROM sessions WHERE member_id = ?1 AND ended_at IS NULL");
    session.bind(1, Schema::memberId);
    if (!session.next())
        return std::nullopt;
    return Running { session.integer(0), session.integer(1), session.integer(2) };
}

bool enabled(sqlite3 *db)
{
    // A missing setting means on; a stored value other than "1" means off.
    return meta(db, "focusEnabled").value_or("1") == "1";
}

std::string build(sqlite3 *db, long long now)
{
    const std::optional<Running> session = running(db);
    // Both lastSession and session are present even when there is nothing to show, with null as
    // their value.
    return Object()
        .json("carryOver", carryOver(db))
        .boolean("enabled", enabled(db))
        .json("lastSession", lastSession(db))
        .text("serverNow", iso(now))
        .json("session", session ? runningSession(db, *session, now) : std::string("null"))
        .str();
}

std::string answer(sqlite3 *db, long long now)
{
    return "{\"data\":" + build(db, now) + '}';
}

} // namespace tavolet::dovrik::StatusDocument
