/*
 * Times the today board on a generated day of 500 items. The benchmarks cover building the board
 * from a decoded answer, decoding and building together, refreshing an existing board, and making
 * the command that saves one edited task. They share the same generated JSON, project list and
 * carry-over entries, all prepared outside the timed loops.
 */
#include "today/TodayBoard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace tavolet;

namespace {

constexpr int scrumCount = 10;
constexpr int itemsPerScrum = 50;

// A full day: 10 scrums of 50 items each, sprint issues with priorities and due dates mixed with
// free-text tasks, as "scrums" "items" "mine" answers it.
QByteArray fullDay()
{
    QJsonArray scrums;
    for (int s = 0; s < scrumCount; ++s) {
        QJsonArray items;
        for (int i = 0; i < itemsPerScrum; ++i) {
            // Item ids stay unique as long as a scrum has at most 1000 items: item 7 of scrum 3
            // gets 3007. Every fifth item has an empty text.
            QJsonObject item { { u"id"_s, s * 1000 + i }, { u"done"_s, i % 4 == 0 },
                { u"text"_s, i % 5 == 0 ? QString() : u"회의록 정리와 후속 작업 %1"_s.arg(i) } };
            // Even items, 25 per scrum, are sprint issues. As i is even here, i % 3 == 0 and i % 6
            // == 0 pick the same 9 items, so the high-priority issues are the ones assigned to
            // member 8 and the other 16 belong to member 7, whose day this is. 10 + i % 18 stays
            // between 10 and 27, a valid two-digit day.
            if (i % 2 == 0) {
                item.insert(u"kind"_s, u"sprint"_s);
                item.insert(u"issue"_s,
                    QJsonObject { { u"identifier"_s, u"TAV-%1"_s.arg(s * 100 + i) },
                        { u"name"_s, u"스프린트 업무 %1"_s.arg(i) },
                        { u"priority"_s, i % 3 == 0 ? u"high"_s : u"긴급"_s },
                        { u"date"_s, u"2026-03-%1T09:00:00Z"_s.arg(10 + i % 18) },
                        { u"assigneeId"_s, i % 6 == 0 ? 8 : 7 } });
            } else {
                item.insert(u"kind"_s, u"whirlwind"_s);
            }
            items.append(item);
        }
        scrums.append(QJsonObject { { u"scrumId"_s, 500 + s }, { u"projectId"_s, u"p%1"_s.arg(s) },
            { u"projectName"_s, u"프로젝트 %1"_s.arg(s) }, { u"revision"_s, 40 + s },
            { u"items"_s, items } });
    }
    const QJsonObject mine { { u"date"_s, u"2026-03-05"_s }, { u"memberId"_s, 7 }, { u"scrums"_s, scrums } };
    return QJsonDocument(QJsonObject { { u"data"_s, mine } }).toJson(QJsonDocument::Compact);
}

const MineResponse &document()
{
    // Decoded on the first call and kept until the program ends, so callers may hold the reference
    // and the decode stays out of their loops.
    static const MineResponse mine = MineResponse::decode(fullDay());
    return mine;
}

// Projects p0 to p9 match the scrums' project ids; p10 to p14 have no scrum.
QList<ProjectRef> projects()
{
    QList<ProjectRef> list;
    for (int p = 0; p < 15; ++p)
        list.append({ u"p%1"_s.arg(p), u"프로젝트 %1"_s.arg(p) });
    return list;
}

// Each of the first ten entries points at a real item of one scrum: variant 0 at item 1, variant 1
// at item 3. For i = 4 and variant 1 that is scrum 504, item 4003. The last entry has a text but
// no ids.
QList<FocusStatus::CarryOver> carryOver(int variant)
{
    QList<FocusStatus::CarryOver> list;
    for (int i = 0; i < 10; ++i)
        list.append({ u"%1"_s.arg(500 + i), u"%1"_s.arg(i * 1000 + 1 + 2 * variant), std::nullopt });
    list.append({ std::nullopt, std::nullopt, u"이어서 할 일"_s });
    return list;
}

void BM_TodayBoardBuild(benchmark::State &state)
{
    const MineResponse &mine = document();
    const QList<ProjectRef> all = projects();
    const QList<FocusStatus::CarryOver> carry = carryOver(0);
    for (auto _ : state) {
        TodayBoard board(mine, carry, all);
        benchmark::DoNotOptimize(board.recommend(carry, true));
    }
}
BENCHMARK(BM_TodayBoardBuild)->Unit(benchmark::kMicrosecond);

void BM_TodayBoardDecodeAndBuild(benchmark::State &state)
{
    const QByteArray bytes = fullDay();
    const QList<ProjectRef> all = projects();
    for (auto _ : state) {
        // No carry-over here, so the time is decoding plus the plain board.
        TodayBoard board(MineResponse::decode(bytes), {}, all);
        benchmark::DoNotOptimize(board.cards.size());
    }
}
BENCHMARK(BM_TodayBoardDecodeAndBuild)->Unit(benchmark::kMicrosecond);

// The heaviest refresh: a new carry-over every time, so the whole board is rebuilt.
void BM_TodayBoardRefresh(benchmark::State &state)
{
    const MineResponse &mine = document();
    const QList<ProjectRef> all = projects();
    // The two lists differ in their item ids, which is what makes every refresh see a changed
    // carry-over.
    const QList<FocusStatus::CarryOver> carries[] = { carryOver(0), carryOver(1) };
    TodayBoard board(mine, carries[0], all);
    int turn = 0;
    for (auto _ : state) {
        // Flips between 0 and 1. The first pass uses list 1, as the board was built with list 0.
        turn ^= 1;
        board.refresh(mine, carries[turn], all, false);
        benchmark::DoNotOptimize(board.recommend(carries[turn], false));
    }
}
BENCHMARK(BM_TodayBoardRefresh)->Unit(benchmark::kMicrosecond);

// Editing one task of a 50-item card, through to the argument list handed to the runner.
void BM_SaveCommand50Items(benchmark::State &state)
{
    const TodayBoard board(document(), {}, {});
    const BoardCard &card = board.cards.at(0);
    // Needs a first card with at least two rows; both are looked up before the loop, which then
    // times only the command.
    const QString itemId = card.rows.at(1).itemId;
    for (auto _ : state) {
        const std::optional<BoardCommand> command
            = TodayBoard::saveCommandEditing(card, itemId, u"  고친 회의록\t정리  "_s);
        benchmark::DoNotOptimize(command->arguments());
    }
}
BENCHMARK(BM_SaveCommand50Items)->Unit(benchmark::kMicrosecond);

} // namespace
