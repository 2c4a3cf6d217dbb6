// One scripted working session through the real menu, against the local service: every menu
// command, a break with a memo, notices, a sign-in and its cancellation, and quitting.
// scripts/memcheck runs this same session under valgrind.
#include "LocalService.h"
#include "XvfbSession.h"
#include "menu/MenuController.h"
#include "panels/OverlayController.h"
#include "platform/Defaults.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

using namespace tavolet;

namespace {

// Generous: under valgrind everything is some thirty times slower.
constexpr int patience = 60000;

} // namespace

// The slots form one story and depend on their order. initTestCase() leaves a session of 60
// minutes, breaks() and planChanges() hand it on as they found it, noticeAtHalfTime() moves its
// clock, and finishes() ends it. The last two need no session. Each step acts through the menu or
// the service and then waits for the controller's state to follow.
class TestScriptedSession : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<MenuController> m_controller;

    // Built from m_dir, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    LocalService m_service { m_dir.filePath(u"dovrik.db"_qs) };

    bool service(const QStringList &arguments) { return m_service.run(arguments); }

    bool startSession()
    {
        return service({ u"focus"_qs, u"start"_qs, u"--json-data"_qs,
            uR"({"plannedMinutes":60,"items":[{"text":"배포 준비"},{"text":"리뷰"}]})"_qs });
    }

    // Triggers the menu item at `path` (submenu titles, then the item), as a click would.
    bool choose(const QStringList &path)
    {
        QMenu *menu = m_controller->menu();
        // Walks down one level for each title. For { "휴식", "화장실" } the first turn finds the
        // submenu and steps into it, the second finds the item and triggers it. False means that a
        // title was not offered, or that one in the middle has no submenu.
        for (qsizetype i = 0; i < path.size(); ++i) {
            QAction *found = nullptr;
            // A disabled item counts as missing, so choosing a command also checks that it can be
            // used now.
            for (QAction *action : menu->actions()) {
                if (action->text() == path[i] && action->isEnabled())
                    found = action;
            }
            if (!found)
                return false;
            if (i + 1 < path.size()) {
                menu = found->menu();
                if (!menu)
                    return false;
            } else {
                found->trigger();
            }
        }
        return true;
    }

    // Empty in two cases: no status has been read yet, or the status has no session. The result is
    // a copy, so a later read does not change it in the caller's hands.
    std::optional<FocusStatus::Session> session() const
    {
        return m_controller->status() ? m_controller->status()->session : std::nullopt;
    }

    // Waits until no read is under way, so that the next command does not overlap with a read
    // begun before it.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!m_controller->readInFlight(), patience); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(service({ u"admin"_qs, u"seed"_qs }));
        QVERIFY(startSession());

        CLIRunner::Environment environment = m_service.runnerEnvironment();
        // Keeps a sign-in waiting without end, so signInAndItsCancellation() has time to cancel
        // it.
        environment.insert(u"DOVRIK_LOCAL_LOGIN"_qs, u"hang"_qs);
        environment.insert(u"HOME"_qs, m_dir.filePath(u"home"_qs));
        auto defaults = std::make_shared<Defaults>(m_dir.filePath(u"defaults.conf"_qs));
        m_controller = std::make_unique<MenuController>(CLIRunner(environment, {}, 30.0), defaults);
        m_controller->setHomePath(m_dir.filePath(u"home"_qs));
        // Answers in place of the user; breaks() expects this text as the memo of the break.
        m_controller->setMemoAsker([] { return std::optional<QString>(u"치과 예약"_qs); });
        m_controller->start();
        QTRY_VERIFY_WITH_TIMEOUT(session().has_value(), patience);
    }

    void breaks()
    {
        QVERIFY(choose({ u"휴식"_qs, u"화장실"_qs }));
        QTRY_VERIFY_WITH_TIMEOUT(session() && session()->activeBreak, patience);
        QVERIFY(choose({ u"업무로 복귀"_qs }));
        QTRY_VERIFY_WITH_TIMEOUT(session() && !session()->activeBreak, patience);
        QVERIFY(choose({ u"휴식"_qs, u"기타\u2026"_qs }));
        QTRY_VERIFY_WITH_TIMEOUT(session() && session()->activeBreak, patience);
        QCOMPARE(session()->activeBreak->memo, u"치과 예약"_qs);
        QVERIFY(choose({ u"업무로 복귀"_qs }));
        QTRY_VERIFY_WITH_TIMEOUT(session() && !session()->activeBreak, patience);
    }

    void planChanges()
    {
        QVERIFY(choose({ u"30분 연장"_qs }));
        // 60 planned minutes and 30 more.
        QTRY_COMPARE_WITH_TIMEOUT(session()->plannedMinutes, 90, patience);
        settle();
        // Back to 60 minutes, the plan on which noticeAtHalfTime() counts.
        QVERIFY(choose({ u"30분 감소"_qs }));
        QTRY_COMPARE_WITH_TIMEOUT(session()->plannedMinutes, 60, patience);
    }

    void noticeAtHalfTime()
    {
        QVERIFY(
            service({ u"admin"_qs, u"clock"_qs, u"advance"_qs, u"--json-data"_qs, u"{\"minutes\":31}"_qs }));
        // Half of 60 minutes is 30, so 31 more minutes put the session past it whatever was worked
        // before. Reading now saves waiting for the periodic read.
        m_controller->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->overlay()->generation() >= 1, patience);
    }

    void finishes_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addRow("change work") << u"업무 변경"_qs;
        QTest::addRow("stop") << u"중단"_qs;
        QTest::addRow("done") << u"업무 완료"_qs;
    }

    void finishes()
    {
        QFETCH(QString, title);
        settle();
        // The first row ends the session left by the earlier tests. Each row leaves none behind,
        // so the next one has to start its own.
        if (!session()) {
            QVERIFY(startSession());
            m_controller->refresh();
            QTRY_VERIFY_WITH_TIMEOUT(session().has_value(), patience);
        }
        settle();
        QVERIFY(choose({ title }));
        QTRY_VERIFY_WITH_TIMEOUT(!session(), patience);
    }

    void recordingOffAndOn()
    {
        settle();
        QVERIFY(choose({ u"집중 기록 끄기"_qs }));
        // The status is an optional and is tested before it is used, here as in the wait below.
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->status() && !m_controller->status()->enabled, patience);
        settle();
        QVERIFY(choose({ u"집중 기록 켜기"_qs }));
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->status() && m_controller->status()->enabled, patience);
    }

    void signInAndItsCancellation()
    {
        QVERIFY(service({ u"admin"_qs, u"login"_qs, u"expire"_qs }));
        m_controller->refresh();
        // The expired login starts a sign-in that waits for the browser; it is cancelled.
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->auth().phase == AuthState::Phase::approving, patience);
        QVERIFY(choose({ u"로그인 취소"_qs })); // offered while the sign-in waits for the browser
        // Only the end of the waiting is checked, because the login is still expired at this
        // point.
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->auth().phase != AuthState::Phase::approving, patience);
        QVERIFY(service({ u"admin"_qs, u"login"_qs, u"restore"_qs }));
        m_controller->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->auth().phase == AuthState::Phase::signedIn, patience);
    }

    void quitting()
    {
        // Has to stay the last slot, since it destroys the controller that the others use.
        settle();
        QVERIFY(choose({ u"종료"_qs }));
        m_controller.reset();
    }
};

int main(int argc, char *argv[])
{
    return runOnPrivateDisplay<TestScriptedSession>(argc, argv);
}

#include "tst_ScriptedSession.moc"
