/*
 * Fills a store with a small, connected set of demo rows, built from two constant tables and a few
 * lists inside the insert function. Parents go in before the rows that point at them: members,
 * projects, memberships, sprints, issues, scrums, then scrum items. Projects, sprints and scrums
 * get fixed ids that the tables repeat as plain numbers, so it expects a store without projects.
 * Day offsets are added to the date passed in.
 */
#include "DemoSeed.h"

#include "Database.h"
#include "Schema.h"
#include "ServiceClock.h"

using namespace Qt::StringLiterals;

namespace tavolet::dovrik::DemoSeed {

namespace {

// One row for the issues table, kept as plain literals and offsets; ids and dates are worked out
// when it is inserted.
struct Issue
{
    qint64 project;
    qint64 sprint; // 0: in the backlog
    const char16_t *identifier;
    const char16_t *name;
    const char16_t *priority;
    // Counted from the seeding day: 0 is due that day, and -9 was due nine days before.
    int dueInDays;
    qint64 assignee; // 0: nobody
    const char16_t *state;
};

struct Item
{
    qint64 scrum;
    const char16_t *kind;
    const char16_t *issue; // identifier, or nullptr for a whirlwind task
    // Empty where a sprint item has no wording of its own and only points at its issue.
    const char16_t *text;
    bool done;
};

// The sprint number equals the project number because each project gets one sprint under its own
// id. Changing one without the other would put an issue in another project's sprint.
const Issue issues[] = {
    { 1, 1, u"APP-101", u"로그인 화면 접근성 개선", u"높음", 2, 1, u"in_progress" },
    { 1, 1, u"APP-102", u"푸시 알림 설정 화면", u"보통", 4, 2, u"in_progress" },
    { 1, 1, u"APP-103", u"결제 실패 시 재시도 안내", u"긴급", 0, 1, u"todo" },
    { 1, 1, u"APP-104", u"오프라인 모드 캐시 정리", u"보통", 5, 1, u"in_progress" },
    { 1, 1, u"APP-105", u"다크 모드 아이콘 교체", u"낮음", 7, 3, u"todo" },
    { 1, 1, u"APP-106", u"앱 시작 속도 측정", u"높음", 3, 0, u"todo" },
    { 1, 1, u"APP-107", u"릴리스 노트 작성", u"낮음", 6, 1, u"done" },
    { 1, 0, u"APP-120", u"태블릿 레이아웃 검토", u"보통", 30, 0, u"todo" },
    { 2, 2, u"WEB-41", u"매출 대시보드 필터 추가", u"높음", 1, 1, u"in_progress" },
    { 2, 2, u"WEB-42", u"CSV 내보내기 오류 수정", u"긴급", 0, 2, u"in_progress" },
    { 2, 2, u"WEB-43", u"차트 색상 대비 점검", u"보통", 4, 1, u"todo" },
    { 2, 2, u"WEB-44", u"세션 만료 안내 문구 정리", u"낮음", 8, 3, u"todo" },
    { 2, 2, u"WEB-45", u"권한별 메뉴 노출 테스트", u"높음", 2, 1, u"in_progress" },
    { 3, 3, u"DS-12", u"버튼 컴포넌트 토큰 정리", u"보통", -9, 1, u"done" },
    { 3, 3, u"DS-13", u"타이포그래피 가이드 초안", u"낮음", -8, 2, u"todo" },
};

// Keep the rows of one scrum together: numbering restarts whenever the scrum changes, so the order
// 1, 2, 1 would give scrum 1 position 0 twice.
const Item items[] = {
    { 1, u"sprint", u"APP-101", u"", false },
    { 1, u"sprint", u"APP-103", u"재시도 버튼 문구 확정", false },
    { 1, u"whirlwind", nullptr, u"고객 문의 메일 답장", false },
    { 1, u"whirlwind", nullptr, u"디자인 리뷰 회의 준비", true },
    { 2, u"sprint", u"WEB-41", u"", true },
    { 2, u"sprint", u"WEB-43", u"", false },
    { 2, u"whirlwind", nullptr, u"배포 체크리스트 확인", false },
};

QString text(const char16_t *literal)
{
    return QString::fromUtf16(literal);
}

} // namespace

void insert(const Database &db, const QString &today)
{
    // Rows already present under ids 2 and 3 stay as they are. Member 1 is not added here, yet
    // memberships and issues refer to it, so it has to exist beforehand.
    auto member = db.prepare("INSERT OR IGNORE INTO members(id, name) VALUES(?1, ?2)");
    member->bind(1, qint64(2)).bind(2, u"이서준"_s).run();
    // SQLite refuses new bindings on a statement that has been stepped until it is reset, hence
    // the reset before each reuse below too.
    member->reset();
    member->bind(1, qint64(3)).bind(2, u"박지우"_s).run();

    const QString projects[] = { u"모바일 앱"_s, u"웹 대시보드"_s, u"디자인 시스템"_s };
    const QString keys[] = { u"APP"_s, u"WEB"_s, u"DS"_s };
    auto project = db.prepare("INSERT INTO projects(id, name, key) VALUES(?1, ?2, ?3)");
    auto membership = db.prepare("INSERT INTO project_members(project_id, member_id) VALUES(?1, ?2)");
    for (qint64 id = 1; id <= 3; ++id) {
        project->reset();
        project->bind(1, id).bind(2, projects[id - 1]).bind(3, keys[id - 1]).run();
        // Puts members 1 to 3 in each project, nine rows in all, so an assignee always belongs to
        // the issue's project.
        for (qint64 memberId = 1; memberId <= 3; ++memberId) {
            membership->reset();
            membership->bind(1, id).bind(2, memberId).run();
        }
    }

    // The design system's sprint ended last week: no sprint runs there today.
    const struct
    {
        qint64 project;
        QString name;
        // Counting both ends, each sprint lasts 14 days: -6 to 7 is running, while -20 to -7 is
        // over.
        int firstDay; // relative to today
        int lastDay;
    } sprints[]
        = { { 1, u"스프린트 12"_s, -6, 7 }, { 2, u"스프린트 8"_s, -3, 10 }, { 3, u"스프린트 3"_s, -20, -7 } };
    // ?1 is used twice, giving the sprint the id of its project.
    auto sprint = db.prepare(
        "INSERT INTO sprints(id, project_id, name, starts_on, ends_on) VALUES(?1, ?1, ?2, ?3, ?4)");
    for (const auto &entry : sprints) {
        sprint->reset();
        sprint->bind(1, entry.project)
            .bind(2, entry.name)
            .bind(3, ServiceClock::addDays(today, entry.firstDay))
            .bind(4, ServiceClock::addDays(today, entry.lastDay))
            .run();
    }

    auto issue = db.prepare(
        "INSERT INTO issues(project_id, sprint_id, identifier, name, priority, due_on, assignee_id, "
        "state) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    for (const Issue &entry : issues) {
        issue->reset();
        // A 0 for sprint or assignee is turned into nullopt, so it is not stored as a reference to
        // row 0; APP-120 has neither.
        issue->bind(1, entry.project)
            .bind(2, entry.sprint ? std::optional(entry.sprint) : std::nullopt)
            .bind(3, text(entry.identifier))
            .bind(4, text(entry.name))
            .bind(5, text(entry.priority))
            .bind(6, ServiceClock::addDays(today, entry.dueInDays))
            .bind(7, entry.assignee ? std::optional(entry.assignee) : std::nullopt)
            .bind(8, text(entry.state))
            .run();
    }

    auto scrum = db.prepare("INSERT INTO scrums(id, project_id, member_id, date) VALUES(?1, ?2, ?3, ?4)");
    // Scrum ids double as project ids, which is why the item table can say 1 or 2. Project 3 is
    // left out, having no current sprint.
    for (qint64 id = 1; id <= 2; ++id) {
        scrum->reset();
        scrum->bind(1, id).bind(2, id).bind(3, Schema::memberId).bind(4, today).run();
    }
    // Issues get their ids from the database, so the identifier is looked up here. A null one
    // matches nothing and leaves issue_id NULL, as whirlwind tasks need; a mistyped one would do
    // the same without an error.
    auto item = db.prepare("INSERT INTO scrum_items(scrum_id, position, kind, text, done, issue_id) "
                           "VALUES(?1, ?2, ?3, ?4, ?5, (SELECT id FROM issues WHERE identifier = ?6))");
    qint64 position = 0;
    qint64 previousScrum = 0;
    for (const Item &entry : items) {
        // With the current table, scrum 1 gets positions 0 to 3 and scrum 2 starts over with 0 to
        // 2.
        if (entry.scrum != previousScrum)
            position = 0;
        previousScrum = entry.scrum;
        item->reset();
        item->bind(1, entry.scrum)
            .bind(2, position++)
            .bind(3, text(entry.kind))
            .bind(4, text(entry.text))
            .bind(5, entry.done)
            .bind(6, entry.issue ? std::optional(text(entry.issue)) : std::nullopt)
            .run();
    }
}

} // namespace tavolet::dovrik::DemoSeed
