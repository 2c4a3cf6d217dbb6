// The scrum and project commands of the local service, run through the real binary and read
// back with the app's own decoders.
#include "DovrikLocalHarness.h"
#include "focus/AutofillSummary.h"
#include "today/ProjectRef.h"
#include "today/SprintCandidate.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavolet;
using namespace tavolet::test;

namespace {

// An item of a save as the app writes an existing row.
QJsonObject kept(const MineResponse::Item &item)
{
    QJsonObject object { { u"id"_s, item.id }, { u"kind"_s, item.kind }, { u"text"_s, item.text },
        { u"done"_s, item.done } };
    // An issue without an identifier sends no reference at all, rather than an empty one.
    if (item.issue && item.issue->identifier)
        object.insert(u"issueReference"_s, *item.issue->identifier);
    return object;
}

QJsonObject whirlwind(const QString &text)
{
    // There is no id here, and that is what makes the save add a new row; kept() sends the id so
    // that the existing row is carried over.
    return { { u"kind"_s, u"whirlwind"_s }, { u"text"_s, text }, { u"done"_s, false } };
}

QJsonObject saveInput(const QString &scrumId, const QJsonArray &items)
{
    return { { u"scrumId"_s, scrumId }, { u"items"_s, items } };
}

QStringList revision(const MineResponse::Scrum &scrum)
{
    // A scrum decoded without a revision still sends the option, with an empty value, so the
    // service gets to judge it.
    return { u"--expected-revision"_s, scrum.revision.value_or(QString()) };
}

QStringList texts(const MineResponse::Scrum &scrum)
{
    QStringList list;
    // Rows with an issue read "APP-103|text", and one whose own text is empty reads "APP-106|".
    // Rows without an issue give the bare text, so a lost or wrongly attached issue shows up in
    // the comparison.
    for (const MineResponse::Item &item : scrum.items)
        list.append(item.issue ? item.issue->identifier.value_or(QString()) + u'|' + item.text : item.text);
    return list;
}

} // namespace

class DovrikLocalScrumsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsDecodeWithTheAppsReaders();
    void autofillPreparesTheDayOnce();
    void checkAndSaveReplaceTheList();
    void saveRefusals_data();
    void saveRefusals();
    void createScrum();
};

void DovrikLocalScrumsTest::readsDecodeWithTheAppsReaders()
{
    DovrikLocal tool;
    tool.seed();

    const MineResponse mine = tool.mine();
    QCOMPARE(mine.date, DovrikLocal::today());
    QCOMPARE(mine.memberId, u"1"_s);
    QCOMPARE(mine.scrums.size(), 2);
    const MineResponse::Scrum &app = mine.scrums[0];
    QCOMPARE(app.projectName, u"모바일 앱"_s);
    QCOMPARE(app.items.size(), 4);
    QCOMPARE(app.items[0].kind, u"sprint"_s);
    QCOMPARE(app.items[0].issue->identifier, u"APP-101"_s);
    QCOMPARE(app.items[0].issue->name, u"로그인 화면 접근성 개선"_s);
    QCOMPARE(app.items[0].issue->priority, u"높음"_s);
    QVERIFY(app.items[0].issue->date);
    QCOMPARE(app.items[2].kind, u"whirlwind"_s);
    QVERIFY(!app.items[2].issue);

    const QList<ProjectRef> projects
        = ProjectRef::decodeList(tool.run({ u"projects"_s, u"list"_s, u"--all"_s }).out);
    // Three projects come back although only two have a scrum today. The third is the one
    // createScrum() uses.
    QCOMPARE(projects.size(), 3);
    QCOMPARE(projects[2].name, u"디자인 시스템"_s);

    // Open issues of the running sprint only, most urgent first.
    const QList<SprintCandidate> candidates = SprintCandidate::decodeList(
        tool.call(words("scrums items candidates"), { { u"scrumId"_s, app.scrumId } }).out);
    QStringList identifiers;
    for (const SprintCandidate &candidate : candidates)
        identifiers.append(candidate.identifier);
    // The order matters as much as the content: APP-103 is 긴급 and comes before APP-101, which is
    // 높음, so a list sorted by identifier would fail.
    QCOMPARE(identifiers,
        (QStringList { u"APP-103"_s, u"APP-101"_s, u"APP-106"_s, u"APP-102"_s, u"APP-104"_s, u"APP-105"_s }));
    QCOMPARE(candidates[0].priority, u"긴급"_s);
    // An unknown scrum must be an error, since an empty list would look like a scrum with nothing
    // left to pick.
    QCOMPARE(tool.call(words("scrums items candidates"), { { u"scrumId"_s, u"99"_s } }).code(),
        u"SCRUM_NOT_FOUND"_s);
}

void DovrikLocalScrumsTest::autofillPreparesTheDayOnce()
{
    DovrikLocal tool;
    tool.seed();
    const QStringList autofill = words("scrums items autofill");

    // Today's scrums exist: only the member's issues in progress that are missing get added.
    const ToolRun first = tool.call(autofill, { { u"date"_s, DovrikLocal::today() } });
    QVERIFY2(first.ok(), first.err.constData());
    // The banner names two added tasks and no new scrums, because both scrums were already there.
    // The next lines find one new issue at the end of each.
    QCOMPARE(AutofillSummary::decode(first.out).banner(), u"오늘 스크럼을 준비했어요 · 업무 2개 추가"_s);
    const MineResponse filled = MineResponse::decode(first.out);
    QCOMPARE(filled.scrums[0].items.last().issue->identifier, u"APP-104"_s);
    QCOMPARE(filled.scrums[1].items.last().issue->identifier, u"WEB-45"_s);
    // Reading the day again gives the same response, so the autofill's answer is what was stored
    // and not just a proposal.
    QCOMPARE(tool.mine(), filled);

    const ToolRun again = tool.call(autofill, { { u"date"_s, DovrikLocal::today() } });
    // With nothing added there is nothing to announce, so the summary has no banner at all, and
    // the scrums must equal those of the first run.
    QCOMPARE(AutofillSummary::decode(again.out).banner(), std::nullopt);
    QCOMPARE(MineResponse::decode(again.out), filled);

    // A new day: scrums for the projects with a running sprint (not the design system's).
    const QString tomorrow
        = QDate::fromString(DovrikLocal::today(), Qt::ISODate).addDays(1).toString(Qt::ISODate);
    const ToolRun nextDay = tool.call(autofill, { { u"date"_s, tomorrow } });
    QCOMPARE(AutofillSummary::decode(nextDay.out).banner(),
        u"오늘 스크럼을 준비했어요 · 새 스크럼 2개 · 업무 4개 추가"_s);
    QCOMPARE(MineResponse::decode(nextDay.out).scrums.size(), 2);

    // The date has the right shape but names a day that does not exist, so checking the pattern
    // alone would let it through.
    QCOMPARE(tool.call(autofill, { { u"date"_s, u"2026-02-30"_s } }).error().status, 400);
}

void DovrikLocalScrumsTest::checkAndSaveReplaceTheList()
{
    DovrikLocal tool;
    tool.seed();
    const MineResponse::Scrum before = tool.scrum(u"1"_s);

    const ToolRun checked = tool.call(words("scrums items check"),
        { { u"scrumId"_s, before.scrumId }, { u"itemId"_s, before.items[2].id }, { u"done"_s, true } });
    QVERIFY2(checked.ok(), checked.err.constData());
    const MineResponse::Scrum afterCheck = MineResponse::Scrum::decodeList(checked.out); // bare form
    QVERIFY(afterCheck.items[2].done);
    // Ticking a row counts as a change of the list. A client that checks an item must take the new
    // revision from the answer, or its next save is refused as stale.
    QVERIFY(afterCheck.revision != before.revision);
    // Item 5 exists, but in another scrum. The lookup has to be tied to the given scrum, otherwise
    // one scrum's command could tick another's row.
    QCOMPARE(tool.call(words("scrums items check"),
                     { { u"scrumId"_s, u"1"_s }, { u"itemId"_s, u"5"_s }, { u"done"_s, true } })
                 .code(),
        u"SCRUM_ITEMS_ITEM_NOT_FOUND"_s);

    // Remove the first row, reorder, edit a text, add a task of exactly 500 units and a sprint issue.
    QJsonObject edited = kept(afterCheck.items[2]);
    edited[u"text"_s] = u"고객 문의 메일 답장 (2건)"_s;
    // 498 Hangul syllables take one UTF-16 unit each and the emoji takes two, which makes exactly
    // 500. Counting code points or UTF-8 bytes would put the limit elsewhere.
    const QString longest = QString(498, u'가') + u"😀"_s;
    // The array is the whole new list in its new order. Old rows 3, 2 and 1 come first, then two
    // rows without an id; old row 0 is in none of them and is thereby removed.
    const QJsonArray items { kept(afterCheck.items[3]), edited, kept(afterCheck.items[1]), whirlwind(longest),
        QJsonObject {
            { u"kind"_s, u"sprint"_s }, { u"issueReference"_s, u"APP-106"_s }, { u"done"_s, false } } };
    const ToolRun saved
        = tool.call(words("scrums items save"), saveInput(u"1"_s, items), revision(afterCheck));
    QVERIFY2(saved.ok(), saved.err.constData());
    QVERIFY(saved.json().contains(u"data"_s)); // the enveloped form
    const MineResponse::Scrum afterSave = MineResponse::Scrum::decodeList(saved.out);
    QCOMPARE(texts(afterSave),
        (QStringList { u"디자인 리뷰 회의 준비"_s, u"고객 문의 메일 답장 (2건)"_s,
            u"APP-103|재시도 버튼 문구 확정"_s, longest, u"APP-106|"_s }));
    // The moved row keeps its id and its done mark, so a save updates rows it recognises instead
    // of deleting and creating everything.
    QCOMPARE(afterSave.items[0].id, afterCheck.items[3].id);
    QVERIFY(afterSave.items[0].done);
    // The save sent only the reference APP-106; the name is filled in by the service.
    QCOMPARE(afterSave.items[4].issue->name, u"앱 시작 속도 측정"_s);
    QVERIFY(!afterSave.items[3].id.isEmpty() && afterSave.items[3].id != afterSave.items[4].id);
    QVERIFY(afterSave.revision != afterCheck.revision);
    QCOMPARE(tool.scrum(u"1"_s), afterSave);

    // The revision read before the save is stale now.
    const ToolRun stale = tool.call(words("scrums items save"), saveInput(u"1"_s, {}), revision(afterCheck));
    // The refused input was an empty list, so accepting it would have wiped the scrum. The last
    // comparison shows that the saved list survived.
    QCOMPARE(stale.code(), u"SCRUM_ITEMS_REVISION_CONFLICT"_s);
    QCOMPARE(stale.error().status, 409);
    QCOMPARE(tool.scrum(u"1"_s), afterSave);
}

void DovrikLocalScrumsTest::saveRefusals_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<QString>("revisionOverride"); // empty: the current revision
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("status");

    const QString invalid = u"INVALID_INPUT"_s;
    const QJsonArray one { whirlwind(u"새 업무"_s) };
    // Each of the 51 rows would be acceptable alone, which leaves their number as the only ground
    // for refusal.
    QJsonArray fiftyOne;
    for (int i = 0; i < 51; ++i)
        fiftyOne.append(whirlwind(QString::number(i)));

    QTest::addRow("stale revision") << saveInput(u"1"_s, one) << u"0"_s << u"SCRUM_ITEMS_REVISION_CONFLICT"_s
                                    << 409;
    QTest::addRow("revision not a number")
        << saveInput(u"1"_s, one) << u"x"_s << u"SCRUM_ITEMS_REVISION_CONFLICT"_s << 409;
    QTest::addRow("another scrum's item")
        << saveInput(u"1"_s, { QJsonObject { { u"id"_s, 5 }, { u"kind"_s, u"sprint"_s } } }) << QString()
        << u"SCRUM_ITEMS_ITEM_NOT_FOUND"_s << 409;
    QTest::addRow("unknown scrum") << saveInput(u"99"_s, one) << QString() << u"SCRUM_NOT_FOUND"_s << 404;
    QTest::addRow("51 items") << saveInput(u"1"_s, fiftyOne) << QString() << invalid << 400;
    // 499 single units and an emoji of two make 501, one more than the text that
    // checkAndSaveReplaceTheList() saves successfully.
    QTest::addRow("text of 501 units")
        << saveInput(u"1"_s, { whirlwind(QString(499, u'가') + u"😀"_s) }) << QString() << invalid << 400;
    QTest::addRow("blank whirlwind") << saveInput(u"1"_s, { whirlwind(u" \t "_s) }) << QString() << invalid
                                     << 400;
    QTest::addRow("unknown kind") << saveInput(
        u"1"_s, { QJsonObject { { u"kind"_s, u"bug"_s }, { u"text"_s, u"x"_s } } })
                                  << QString() << invalid << 400;
    QTest::addRow("kind missing") << saveInput(u"1"_s, { QJsonObject { { u"text"_s, u"x"_s } } }) << QString()
                                  << invalid << 400;
    // A string where a boolean belongs must be refused; reading it as true or false would silently
    // change the row's state.
    QTest::addRow("done as text") << saveInput(u"1"_s,
        { QJsonObject { { u"kind"_s, u"whirlwind"_s }, { u"text"_s, u"x"_s }, { u"done"_s, u"no"_s } } })
                                  << QString() << invalid << 400;
    QTest::addRow("unknown issue") << saveInput(
        u"1"_s, { QJsonObject { { u"kind"_s, u"sprint"_s }, { u"issueReference"_s, u"APP-999"_s } } })
                                   << QString() << invalid << 400;
    QTest::addRow("another project's issue") << saveInput(
        u"1"_s, { QJsonObject { { u"kind"_s, u"sprint"_s }, { u"issueReference"_s, u"WEB-41"_s } } })
                                             << QString() << invalid << 400;
    QTest::addRow("new sprint item without issue")
        << saveInput(u"1"_s, { QJsonObject { { u"kind"_s, u"sprint"_s } } }) << QString() << invalid << 400;
    // The same id is given once as a number and once as text. Ids must be brought to one form
    // before looking for duplicates, or the two rows would pass as different.
    QTest::addRow("same item twice") << saveInput(u"1"_s,
        { QJsonObject { { u"id"_s, 3 }, { u"kind"_s, u"whirlwind"_s }, { u"text"_s, u"a"_s } },
            QJsonObject { { u"id"_s, u"3"_s }, { u"kind"_s, u"whirlwind"_s }, { u"text"_s, u"b"_s } } })
                                     << QString() << invalid << 400;
    // A missing list must not be taken for an empty one, which would clear the scrum.
    QTest::addRow("items missing") << QJsonObject { { u"scrumId"_s, u"1"_s } } << QString() << invalid << 400;
    QTest::addRow("item not an object") << saveInput(u"1"_s, { u"x"_s }) << QString() << invalid << 400;
    QTest::addRow("scrum id an object")
        << QJsonObject { { u"scrumId"_s, QJsonObject {} }, { u"items"_s, one } } << QString() << invalid
        << 400;
}

void DovrikLocalScrumsTest::saveRefusals()
{
    QFETCH(QJsonObject, input);
    QFETCH(QString, revisionOverride);
    QFETCH(QString, code);
    QFETCH(int, status);

    DovrikLocal tool;
    tool.seed();
    const MineResponse before = tool.mine();
    // Rows without an override send the current revision of scrum 1, so the refusal must come from
    // the input itself. For the unknown scrum 99 that revision belongs to another scrum, and the
    // answer still has to be "not found" and not a conflict.
    const QString expected
        = revisionOverride.isEmpty() ? before.scrums[0].revision.value_or(QString()) : revisionOverride;

    const ToolRun run = tool.call(words("scrums items save"), input, { u"--expected-revision"_s, expected });
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.code(), code);
    QCOMPARE(run.error().status, status);
    QVERIFY(!run.error().message.isEmpty());
    // The whole day is compared, both scrums with their revisions, so a refusal that had already
    // written some rows would be noticed.
    QCOMPARE(tool.mine(), before);
}

void DovrikLocalScrumsTest::createScrum()
{
    DovrikLocal tool;
    tool.seed();
    const QStringList create = words("scrums create");
    const ToolRun created
        = tool.call(create, { { u"projectId"_s, u"3"_s }, { u"date"_s, DovrikLocal::today() } });
    QVERIFY2(created.ok(), created.err.constData());
    const MineResponse::Scrum scrum = MineResponse::Scrum::decodeList(created.out);
    QCOMPARE(scrum.projectName, u"디자인 시스템"_s);
    QVERIFY(scrum.items.isEmpty());
    QCOMPARE(tool.mine().scrums.size(), 3);

    // The id is now a number where the first call sent text. Both must mean the same project, or a
    // second scrum would appear for the day.
    QCOMPARE(tool.call(create, { { u"projectId"_s, 3 }, { u"date"_s, DovrikLocal::today() } }).code(),
        u"SCRUM_ALREADY_EXISTS"_s);
    QCOMPARE(tool.call(create, { { u"projectId"_s, u"99"_s }, { u"date"_s, DovrikLocal::today() } }).code(),
        u"PROJECT_NOT_FOUND"_s);
    QCOMPARE(tool.call(create, { { u"projectId"_s, u"3"_s }, { u"date"_s, u"05/03/2026"_s } }).error().status,
        400);
    // Still three: the one created above, and none from the three refused calls.
    QCOMPARE(tool.mine().scrums.size(), 3);
}

QTEST_GUILESS_MAIN(DovrikLocalScrumsTest)
#include "tst_DovrikLocalScrums.moc"
