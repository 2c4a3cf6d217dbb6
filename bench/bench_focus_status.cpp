/*
 * Times how long it takes to decode one answer of the focus status. A JSON document is built in
 * memory and written out as compact bytes before each timed loop, so building it is not measured.
 * One benchmark turns those bytes into a FocusStatus and another only parses the same bytes with
 * Qt, so the gap between the two is what the mapping costs. A further one times the ISO 8601
 * parser on a single string.
 */
#include "focus/FocusJSON.h"
#include "focus/FocusStatus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace tavolet;

namespace {

// A busy but realistic answer of "focus" "status": a running session with 20 items and 10
// notices, an active break, carry-over items, and a last session with 5 breaks and 3 extensions,
// inside the "data" envelope.
QByteArray realisticStatus()
{
    QJsonArray items;
    // The divisors set the mix: i % 3 == 0 makes 7 of the 20 items whirlwind, i % 4 == 0 marks 5
    // as done, and i / 5 spreads them over the scrum ids 1200 to 1203.
    for (int i = 0; i < 20; ++i)
        items.append(QJsonObject { { u"kind"_s, i % 3 == 0 ? u"whirlwind"_s : u"sprint"_s },
            { u"scrumId"_s, 1200 + i / 5 }, { u"itemId"_s, u"item-%1"_s.arg(i) },
            { u"text"_s, u"로그인 화면의 오류 메시지 정리 %1"_s.arg(i) }, { u"done"_s, i % 4 == 0 } });
    QJsonArray notices;
    // Worked time runs from 360 to 3600 seconds, and the message gives the same time as 6 to 60
    // minutes.
    for (int i = 0; i < 10; ++i)
        notices.append(QJsonObject { { u"key"_s, u"notice-%1"_s.arg(i) },
            { u"kind"_s, i == 9 ? u"end"_s : u"progress"_s }, { u"atWorkedSeconds"_s, (i + 1) * 360 },
            { u"message"_s, u"%1분 집중했어요."_s.arg((i + 1) * 6) } });
    QJsonArray breaks;
    // Both minute fields must stay two digits long: starts run from 10 to 30 and ends from 11 to
    // 31. Each break spans 90.25 seconds beside a whole number of 90.
    for (int i = 0; i < 5; ++i)
        breaks.append(QJsonObject { { u"reason"_s, u"rest"_s }, { u"memo"_s, u"잠깐 쉬기"_s },
            { u"startedAt"_s, u"2025-03-03T05:%1:00Z"_s.arg(10 + i * 5) },
            { u"endedAt"_s, u"2025-03-03T05:%1:30.250Z"_s.arg(11 + i * 5) }, { u"seconds"_s, 90 } });
    QJsonArray extensions;
    // These times carry the offset +09:00 while the others end in Z, so a decode meets both forms.
    for (int i = 0; i < 3; ++i)
        extensions.append(
            QJsonObject { { u"minutes"_s, 30 }, { u"at"_s, u"2025-03-03T06:%1:00+09:00"_s.arg(10 + i) } });

    const QJsonObject session {
        { u"id"_s, 9001 },
        { u"startedAt"_s, u"2025-03-04T01:00:00.125Z"_s },
        { u"plannedMinutes"_s, 60 },
        { u"workedSeconds"_s, 1500 },
        { u"elapsedSeconds"_s, 1800 },
        { u"items"_s, items },
        { u"activeBreak"_s,
            QJsonObject { { u"id"_s, u"b-7"_s }, { u"reason"_s, u"meeting"_s }, { u"memo"_s, u"스탠드업"_s },
                { u"startedAt"_s, u"2025-03-04T01:25:00Z"_s } } },
        { u"notices"_s, notices },
    };
    // The id is text here but a number in the running session, so both kinds are decoded.
    const QJsonObject lastSession {
        { u"id"_s, u"fs-88"_s },
        { u"memberId"_s, 5 },
        { u"startedAt"_s, u"2025-03-03T05:00:00Z"_s },
        { u"endedAt"_s, u"2025-03-03T06:31:00.5Z"_s },
        { u"plannedMinutes"_s, 90 },
        { u"workedSeconds"_s, 5000 },
        { u"elapsedSeconds"_s, 5460 },
        { u"outcome"_s, u"done"_s },
        { u"timing"_s, u"late"_s },
        { u"items"_s, QJsonArray { items.at(0), items.at(1), items.at(2) } },
        { u"breaks"_s, breaks },
        { u"extensions"_s, extensions },
    };
    // The carry-over entries differ on purpose in shape: one has a numeric scrum id and a negative
    // item id, the other only a scrum id given as text.
    const QJsonObject status {
        { u"enabled"_s, true },
        { u"serverNow"_s, u"2025-03-04T01:30:00.250Z"_s },
        { u"session"_s, session },
        { u"carryOver"_s,
            QJsonArray {
                QJsonObject { { u"scrumId"_s, 11 }, { u"itemId"_s, -3 }, { u"text"_s, u"어제 못 한 일"_s } },
                QJsonObject { { u"scrumId"_s, u"11"_s } } } },
        { u"lastSession"_s, lastSession },
    };
    return QJsonDocument(QJsonObject { { u"data"_s, status } }).toJson(QJsonDocument::Compact);
}

void decodeRealisticStatus(benchmark::State &state)
{
    const QByteArray bytes = realisticStatus();
    // Read once, so that no clock call falls inside the timed loop.
    const Instant receivedAt = std::chrono::system_clock::now();
    for (auto _ : state) {
        FocusStatus status = FocusStatus::decode(bytes, receivedAt);
        benchmark::DoNotOptimize(status);
    }
    // Lets the report show throughput in bytes per second next to the time per decode.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(decodeRealisticStatus);

void parseInstant(benchmark::State &state)
{
    const QString text = u"2025-03-04T01:02:03.456+09:00"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(FocusJSON::parseISO8601(text));
}
BENCHMARK(parseInstant);

} // namespace

namespace {

// Qt's share of a decode: parsing the same bytes into a QJsonDocument and nothing more.
void parseRealisticStatusOnly(benchmark::State &state)
{
    const QByteArray bytes = realisticStatus();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
}
BENCHMARK(parseRealisticStatusOnly);

} // namespace
