// The today window's views over a view model fed by the scripted tool.
#include "../support/FakeTool.h"
#include "../support/MemoryDefaults.h"
#include "WcagContrast.h"
#include "focus/AutofillPolicy.h"
#include "focus/FocusStatus.h"
#include "focus/KSTDate.h"
#include "menu/TimesUpState.h"
#include "platform/Appearance.h"
#include "today/BoardView.h"
#include "today/BottomBar.h"
#include "today/CardView.h"
#include "today/RowView.h"
#include "today/StateScreen.h"
#include "today/TimesUpBanner.h"
#include "today/TodayStyle.h"
#include "today/TodayTextField.h"
#include "today/TodayView.h"
#include "today/TodayViewModel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <qcoro/qcorotask.h>

using namespace tavolet;

namespace {

// Returns the whole file as raw bytes. A missing file ends the whole run through qFatal, so it
// cannot pass for an empty answer and surface later as a puzzling decode failure.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(TAVOLET_TEST_DATA_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// The session goes in as raw JSON, not as a quoted string: the default gives the JSON literal
// null, and a caller with a session passes a complete object such as endedSession.
QByteArray statusJSON(const QString &session = QStringLiteral("null"))
{
    return QStringLiteral(R"({"enabled":true,"serverNow":"2026-03-05T01:00:00Z","session":%1})")
        .arg(session)
        .toUtf8();
}

/// A session over its plan, working on the open whirlwind task of scrum 42.
const QString endedSession = QStringLiteral(
    R"({"id":"s1","startedAt":"2026-03-05T00:00:00Z","plannedMinutes":60,"workedSeconds":3700,)"
    R"("elapsedSeconds":3700,"items":[{"kind":"whirlwind","scrumId":42,"itemId":"w-1","text":"회의록 정리"}],)"
    R"("notices":[{"key":"end-1","kind":"end","atWorkedSeconds":3600,"message":"끝"}]})");

/// One scrum "42" with `open` open whirlwind tasks and `done` done ones.
QByteArray mineWith(int open, int done = 0, const QString &firstText = QStringLiteral("할 일 0"))
{
    QString items;
    // The first `open` tasks are open and the rest done, with ids counted from 0 in list order. So
    // mineWith(19, 1) gives w-0 to w-18 open and w-19 done, which differs from mineWith(20) in a
    // single flag.
    for (int i = 0; i < open + done; ++i) {
        if (i)
            items += u',';
        const QString text = i == 0 ? firstText : QStringLiteral("할 일 %1").arg(i);
        // The number fills %1 first; the text and the flag then go in together in one call. A
        // percent sequence inside the text is therefore left alone instead of being taken for the
        // place of the flag.
        items += QStringLiteral(R"({"id":"w-%1","kind":"whirlwind","text":"%2","done":%3})")
                     .arg(i)
                     .arg(text, i >= open ? u"true"_qs : u"false"_qs);
    }
    return QStringLiteral(R"({"date":"2026-03-05","memberId":1001,"scrums":[{"scrumId":42,"projectId":7,)"
                          R"("projectName":"Tavolet","revision":"r-3","items":[%1]}]})")
        .arg(items)
        .toUtf8();
}

/// One scrum "42" with open whirlwind tasks of these ids, in this order.
QByteArray mineOf(const QStringList &ids)
{
    // One id fills both %1 places, so "w-a" becomes the id as well as the start of the text "w-a
    // 정리". An empty list gives a scrum with an empty item array.
    QStringList items;
    for (const QString &id : ids)
        items.append(
            QStringLiteral(R"({"id":"%1","kind":"whirlwind","text":"%1 정리","done":false})").arg(id));
    return QStringLiteral(R"({"date":"2026-03-05","memberId":1001,"scrums":[{"scrumId":42,"projectId":7,)"
                          R"("projectName":"Tavolet","revision":"r-3","items":[%1]}]})")
        .arg(items.join(u','))
        .toUtf8();
}

// Answers are scripted under the command's words joined by underscores, while recorded calls are
// looked up with spaces: "scrums_items_save" sets the answer, "scrums items save" finds the call.
const QString statusKey = QStringLiteral("focus_status");
const QString mineKey = QStringLiteral("scrums_items_mine");
const QString saveKey = QStringLiteral("scrums_items_save");

/// The colour that covers most of `area` of `image`: a control's fill, whatever is drawn on it.
QColor dominantColor(const QImage &image, const QRect &area)
{
    // Counts exact pixel values. Smoothed edges of text and icons scatter over many shades, so the
    // flat fill collects the largest count. `area` must lie within the image; an empty area yields
    // black.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The strict comparison keeps the colour met first on a tie, and hash order is not fixed,
        // so the result is dependable when one colour clearly leads.
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

/// Types `text` the way an input method delivers it: committed syllables.
void type(QWidget *widget, const QString &text)
{
    // The whole text arrives as a single commit without any key press. sendEvent delivers it
    // before returning, so the caller can check the field and the model on the next line.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

} // namespace

// Each test scripts the tool's answers, calls open() to build a model on that tool and a view on
// that model, then drives the widgets and checks what the model holds or which commands the tool
// received. init() supplies a fresh tool with default answers, which a test replaces by answering
// the same key again before open(), or later to change what the next read finds.
class TestTodayView : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeTool> m_tool;
    // Shared with the model. init() stores today's autofill date in it before a model exists.
    std::shared_ptr<MemoryDefaults> m_defaults;
    // Declared before the view because the view works on a raw pointer to it: members are
    // destroyed in reverse order, so the view goes first.
    std::unique_ptr<TodayViewModel> m_model;
    std::unique_ptr<TodayView> m_view;
    // Counts the model's requests to close the window. The model's callback raises it, so a test
    // can tell "Escape was handled inside" (unchanged) from "Escape closes" (one more).
    int m_cancels = 0;

    // Builds model and view and returns with the first load finished, so answers must be scripted
    // beforehand. Call it once per test, as the view holds a plain pointer to the model. `mode`
    // runs before the view is built and before loading, so a view for an ended session starts out
    // in that state.
    void open(const std::function<void(TodayViewModel &)> &mode = {})
    {
        m_model = std::make_unique<TodayViewModel>(m_tool->runner(), m_defaults);
        m_model->setOnCancel([this] { ++m_cancels; });
        if (mode)
            mode(*m_model);
        m_view = std::make_unique<TodayView>(m_model.get());
        // A fixed size keeps layouts comparable between runs, and is low enough that a board of
        // twenty rows has to scroll.
        m_view->resize(560, 640);
        m_view->show();
        load();
    }

    // Runs the event loop until the load task completes, so a coroutine can be used from a plain
    // test function. Layout work posted by the load may still be pending afterwards, which is why
    // some tests poll geometry.
    void load() { QCoro::waitFor(m_model->load()); }

    CardView *card(const QString &scrumId = QStringLiteral("42")) const
    {
        return m_view->boardView()->cardView(scrumId);
    }
    // Gives null when the scrum has no card, so tests that use the row directly rely on the
    // scripted board containing it.
    RowView *row(const QString &itemId, const QString &scrumId = QStringLiteral("42")) const
    {
        CardView *view = card(scrumId);
        return view ? view->rowView(itemId) : nullptr;
    }
    BottomBar *bottom() const { return m_view->bottomBar(); }

    // Toggles a pick the way a pointer would: the move comes first so that the row sees the
    // pointer over it before the press. A second click on the same row undoes the first.
    static void clickRow(RowView *row)
    {
        const QPoint middle(row->width() / 2, row->height() / 2);
        QTest::mouseMove(row, middle);
        QTest::mouseClick(row, Qt::LeftButton, {}, middle);
    }

    /// Waits until the tool has been called `count` times with this prefix.
    bool waitForCalls(const QString &prefix, int count)
    {
        // The count runs over the whole test, so the second save is awaited with 2, not 1. Waiting
        // for the model to be idle as well matters because a call is on record while its answer is
        // still being handled, and the next step needs a settled board. Gives false after ten
        // seconds.
        return QTest::qWaitFor([&] { return m_tool->calls(prefix).size() >= count && !anyBusy(); }, 10000);
    }
    // True while a card is being written, a session is starting, a scrum is being created or the
    // board is being re-read.
    bool anyBusy() const
    {
        return !m_model->busyCards().isEmpty() || m_model->starting() || m_model->creatingScrum()
            || m_model->refreshing();
    }

    static void triggerMenuItem(QToolButton *button, int index)
    {
        QMenu *menu = button->menu();
        Q_EMIT menu->aboutToShow(); // what opening the menu does; the test cannot run its loop
        // Checked after the signal, since a menu filled at opening time has its entries only from
        // then on. A failure here leaves just this helper; the calling test runs on and fails at
        // its next wait.
        QVERIFY(menu->actions().size() > index);
        menu->actions().at(index)->trigger();
    }

    /// Presses Tab (or Shift+Tab) until the focus comes back to where it started; the stops met.
    QList<QWidget *> tabWalk(bool backward)
    {
        // Stops are listed in the order met, without the widget the walk began on. A backward walk
        // therefore has to be reversed before it is compared with a forward one.
        QList<QWidget *> stops;
        QWidget *start = QApplication::focusWidget();
        // The bound ends a walk that never returns. The loop also stops when the focus is lost, or
        // when it circles among stops that do not include the start.
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(
                QApplication::focusWidget(), Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *now = QApplication::focusWidget();
            if (!now || now == start || stops.contains(now))
                break;
            stops.append(now);
        }
        return stops;
    }

    // Opens the window over this board with the keyboard on the view itself, so the first Tab
    // enters the first control. The window has to be active, because QApplication reports a focus
    // widget only then and the key helpers send to that widget.
    void openForKeyboard(const QByteArray &mine)
    {
        m_tool->answer(mineKey, mine);
        open();
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        m_view->setFocus(Qt::OtherFocusReason);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Appearance::apply(false); // the application's own look, as it sets it at start-up
    }

    void init()
    {
        // This state is static and outlives a model, so without the reset one test could change
        // how autofill behaves in the next.
        TodayViewModel::resetAutofillUnavailable();
        m_tool = std::make_unique<FakeTool>();
        QVERIFY(m_tool->isValid());
        m_defaults = std::make_shared<MemoryDefaults>();
        // Autofill already ran today.
        m_defaults->setValue(AutofillPolicy::lastDateKey, KSTDate::today(std::chrono::system_clock::now()));
        // The default answers: no running session and a board from the fixtures, enough for open()
        // to reach the ready phase.
        m_tool->answer(statusKey, statusJSON());
        m_tool->answer(mineKey, fixture("today-mine.json"));
        m_tool->answer(QStringLiteral("projects_list_--all"), fixture("today-projects.json"));
        m_tool->answer(QStringLiteral("scrums_items_candidates"), fixture("today-candidates.json"));
        m_cancels = 0;
    }

    // Also runs after a failed test, so a dark run cannot leak its look into the next one. The
    // order follows the dependencies: the view points to the model, and the model runs commands
    // through the tool.
    void cleanup()
    {
        Appearance::apply(false);
        m_view.reset();
        m_model.reset();
        m_tool.reset();
    }

    void phasesShowTheirScreens()
    {
        // The status read fails, and the text in its "error" field has to reach the screen
        // unchanged.
        m_tool->answer(statusKey, {}, R"({"apiCode":"X","error":"서버에 닿지 않아요","status":500})", 1);
        open();
        // The cast gives both sides the same pointer type, which QCOMPARE requires.
        QCOMPARE(m_view->content()->currentWidget(), static_cast<QWidget *>(m_view->failedScreen()));
        QVERIFY(!bottom()->isVisible());
        QCOMPARE(m_view->failedScreen()->detailLabel()->text(), u"서버에 닿지 않아요"_qs);

        // "다시 시도" loads again.
        m_tool->answer(statusKey, statusJSON());
        m_view->failedScreen()->actionButton()->click();
        // The click merely starts the load, so the phase is polled until the answers are in.
        QTRY_COMPARE(m_model->phase(), TodayViewModel::Phase::ready);
        QCOMPARE(m_view->content()->currentWidget(), static_cast<QWidget *>(m_view->scrollArea()));
        QVERIFY(bottom()->isVisible());
    }

    void tooManySelectedItemsTurnTheCountRed()
    {
        // One more than the 20 that may be picked, so a single click later brings the count back
        // within the limit.
        m_tool->answer(mineKey, mineWith(21));
        open();
        for (int i = 0; i < 21; ++i) {
            // Loading may have picked some rows already. Clicking those would unpick them, so only
            // unpicked rows are clicked and the total ends at exactly 21.
            if (!m_model->board().isSelected({ u"42"_qs, QStringLiteral("w-%1").arg(i) }))
                clickRow(row(QStringLiteral("w-%1").arg(i)));
        }
        QCOMPARE(m_model->board().selectedCount(), 21);
        QCOMPARE(bottom()->countLabel()->text(), u"집중 21개 선택"_qs);
        QCOMPARE(bottom()->countLabel()->palette().color(QPalette::WindowText),
            TodayStyle::errorInk(m_view->palette()));
        QVERIFY(bottom()->messageLabel()->isVisible());
        QCOMPARE(bottom()->messageLabel()->text(), u"집중 항목은 20개까지 고를 수 있어요."_qs);
        QVERIFY(!bottom()->startButton()->isEnabled());

        // An invalid plan says so first.
        QTest::keyClick(bottom()->minutesField(), Qt::Key_End);
        QTest::keyClick(bottom()->minutesField(), Qt::Key_Backspace);
        type(bottom()->minutesField(), u"5"_qs);
        QCOMPARE(m_model->board().minutesText, u"125"_qs);
        QCOMPARE(bottom()->messageLabel()->text(), u"30분 단위로 30~600 사이 숫자만 입력해 주세요."_qs);

        // Back to 20 picked and a valid plan: the count is plain and the start is possible.
        bottom()->decreaseButton()->click();
        QCOMPARE(bottom()->minutesField()->text(), u"90"_qs);
        clickRow(row(u"w-20"_qs));
        QCOMPARE(bottom()->countLabel()->palette().color(QPalette::WindowText),
            m_view->palette().color(QPalette::WindowText));
        QVERIFY(!bottom()->messageLabel()->isVisible());
        QVERIFY(bottom()->startButton()->isEnabled());
    }

    void aFullCardShowsTheLimitInsteadOfTheFooter()
    {
        // 50 is the limit itself, so the card counts as full on reaching it, not on passing it.
        // The text field, the sprint menu and the add button all give way to the message.
        m_tool->answer(mineKey, mineWith(50));
        open();
        CardView *full = card();
        QCOMPARE(full->rowViews().size(), 50);
        QVERIFY(full->fullLabel()->isVisible());
        QCOMPARE(full->fullLabel()->text(), u"할 일은 최대 50개까지 둘 수 있어요."_qs);
        QVERIFY(!full->draftField()->isVisible());
        QVERIFY(!full->sprintMenuButton()->isVisible());
        QVERIFY(!full->addButton()->isVisible());
    }

    void aDoneRowIsStruckThroughAndOffersUndo()
    {
        open();
        RowView *done = row(u"9001"_qs);
        // This local hides the open() method for the rest of the function, so the window has to be
        // opened before it.
        RowView *open = row(u"w-1"_qs);
        QVERIFY(done && open);
        QCOMPARE(done->checkBox()->toolTip(), u"완료 취소"_qs);
        QCOMPARE(open->checkBox()->toolTip(), u"완료"_qs);
        QCOMPARE(done->checkBox()->accessibleName(), u"TAV-12, 트레이 아이콘 정리 완료"_qs);

        // A line runs unbroken through the whole label of the done row, and through none of the open one.
        const auto struck = [](RowView *view) {
            QImage image(view->size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPalette plain = view->palette();
            plain.setColor(QPalette::Window, Qt::white);
            view->render(&image);
            const QRect label = view->labelRect();
            for (int y = label.top(); y <= label.bottom(); ++y) {
                int inked = 0;
                // Pixels with a grey value below 200 count as ink. The ends of the label are left
                // out, where a smoothed line may fade.
                for (int x = label.left() + 1; x < label.right() - 1; ++x)
                    inked += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
                // At least 85 percent of the width in whole numbers: a label 200 pixels wide needs
                // 170 inked ones. The slack covers the trimmed ends and lighter pixels.
                if (inked >= label.width() * 85 / 100)
                    return true;
            }
            return false;
        };
        // The open row is the counter-check: it shows that the measure does not mistake ordinary
        // text for a line.
        QVERIFY(struck(done));
        QVERIFY(!struck(open));
    }

    void aFailedReloadKeepsTheBoardAndShowsTheNotice()
    {
        open();
        CardView *before = card();
        // Scripted after open(), so the first load succeeds and only the refresh fails. That is
        // the case where there is a board worth keeping.
        m_tool->answer(
            mineKey, {}, R"({"apiCode":"X","error":"잠시 후 다시 시도해 주세요","status":500})", 1);
        m_view->refreshButton()->click();
        QTRY_VERIFY(!m_model->refreshing());
        QCOMPARE(m_view->content()->currentWidget(), static_cast<QWidget *>(m_view->scrollArea()));
        // Compares the widget pointer, not the content: the failed read must not have rebuilt the
        // card.
        QCOMPARE(card(), before);
        QVERIFY(bottom()->noticeLabel()->isVisible());
        QCOMPARE(bottom()->noticeLabel()->text(), u"잠시 후 다시 시도해 주세요"_qs);
        QCOMPARE(bottom()->noticeCloseButton()->toolTip(), u"닫기"_qs);
        // Closing clears the notice in the model, and the label disappears as a result of that.
        bottom()->noticeCloseButton()->click();
        QVERIFY(!m_model->notice());
        QVERIFY(!bottom()->noticeLabel()->isVisible());
    }

    void escapeClosesOnlyWithNothingTypedOrEdited()
    {
        open();
        TodayTextField *field = card()->draftField();
        QTest::mouseClick(field, Qt::LeftButton);
        field->setFocus();
        type(field, u"메모"_qs);
        QTest::keyClick(field, Qt::Key_Escape); // clears the field
        QCOMPARE(field->text(), QString());
        // The model keeps its own copy of the draft. It has to be emptied together with the field,
        // because the model's drafts help decide whether Escape may close.
        QCOMPARE(m_model->draft(u"42"_qs), QString());
        QCOMPARE(m_cancels, 0);

        // Something typed under another card keeps the window open.
        m_model->setDraft(u"s-2"_qs, u" "_qs);
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QCOMPARE(m_cancels, 0);
        m_model->setDraft(u"s-2"_qs, QString());

        // Escape in the editor ends the edit and does not close.
        row(u"w-1"_qs)->beginEditing();
        QVERIFY(row(u"w-1"_qs)->editorField());
        QCOMPARE(row(u"w-1"_qs)->editorField()->text(), u"회의록 정리"_qs);
        QCOMPARE(QApplication::focusWidget(), row(u"w-1"_qs)->editorField());
        // Sent to the window rather than the editor, Escape neither closes nor ends the edit: the
        // next lines still find the editor and end the edit from there.
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QCOMPARE(m_cancels, 0);
        QTest::keyClick(row(u"w-1"_qs)->editorField(), Qt::Key_Escape);
        QVERIFY(!m_model->editing());
        QVERIFY(!row(u"w-1"_qs)->editorField());
        QCOMPARE(m_cancels, 0);

        // Nothing typed or edited: Escape in an empty field, or anywhere, closes.
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(m_cancels, 1);
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QCOMPARE(m_cancels, 2);
    }

    void theEndedSessionsRowIsNotPickedOneByOne()
    {
        m_tool->answer(statusKey, statusJSON(endedSession));
        // The test decodes the same JSON that the tool will serve, because the mode needs a
        // session before the model has read one. The session works on w-1 of scrum 42, a row the
        // fixture board also has, and "end-1" is the key of its notice.
        const FocusStatus status
            = FocusStatus::decode(statusJSON(endedSession), std::chrono::system_clock::now());
        open([&](TodayViewModel &model) {
            model.applyTimesUpMode(TimesUpState(*status.session, u"end-1"_qs));
        });
        QVERIFY(m_view->timesUpBanner()->isVisible());
        RowView *ended = row(u"w-1"_qs);
        QVERIFY(!ended->state().selectable);
        // A click on an unselectable row must leave both the model's selection and the row's own
        // state unchanged.
        clickRow(ended);
        QVERIFY(!m_model->board().isSelected({ u"42"_qs, u"w-1"_qs }));
        QVERIFY(!ended->state().selected);

        // Keeping the session's items picks them all at once.
        m_view->timesUpBanner()->outcomeButton(TimesUpOutcome::keep)->click();
        QCOMPARE(m_model->timesUp()->outcome, TimesUpOutcome::keep);
        QVERIFY(row(u"w-1"_qs)->state().selected);
        QCOMPARE(bottom()->laterButton()->text(), u"나중에"_qs);
    }

    // One window goes through every command in turn. The board answer stays the same fixture
    // throughout, so any re-read brings w-1 back in its original form, whatever was sent before.
    void buttonsCallTheirIntents()
    {
        open();
        // Check.
        m_tool->answer(QStringLiteral("scrums_items_check"), "{}");
        row(u"w-1"_qs)->checkBox()->click();
        QVERIFY(waitForCalls(u"scrums items check"_qs, 1));
        // Compared as a whole line, so the key order and the scrum id going out as a string are
        // part of what is fixed here.
        QCOMPARE(m_tool->calls(u"scrums items check"_qs).last(),
            uR"(scrums items check --json-data {"done":true,"itemId":"w-1","scrumId":"42"})"_qs);

        // Add a whirlwind task with the button.
        m_tool->answer(saveKey, "{}");
        type(card()->draftField(), u"새 일"_qs);
        QVERIFY(card()->addButton()->isEnabled());
        card()->addButton()->click();
        QVERIFY(waitForCalls(u"scrums items save"_qs, 1));
        // The new task is sent without an id, which tells it apart from items already on the
        // board.
        QVERIFY(m_tool->calls(u"scrums items save"_qs)
                    .last()
                    .contains(uR"({"done":false,"kind":"whirlwind","text":"새 일"})"_qs));

        // Edit: hover shows "수정", which opens the editor; "저장" saves.
        RowView *task = row(u"w-1"_qs);
        QTest::mouseMove(task, QPoint(task->width() / 2, task->height() / 2));
        // The enter event is sent by hand so that the hover state does not depend on the platform
        // turning the pointer move into one.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(task, &enter);
        QVERIFY(task->actions() && task->actions()->isVisible());
        const QList<QPushButton *> actions = task->actions()->findChildren<QPushButton *>();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), u"수정"_qs);
        QCOMPARE(actions.at(1)->text(), u"삭제"_qs);
        actions.at(0)->click();
        QVERIFY(task->editorField());
        // With everything selected, the committed text replaces the old one instead of being added
        // to it.
        task->editorField()->selectAll();
        type(task->editorField(), u"회의록 공유"_qs);
        QCOMPARE(m_model->editing()->text, u"회의록 공유"_qs);
        // The save button is found by its caption. If none matched, nothing would be clicked and
        // the wait for the second save would fail.
        for (QPushButton *button : task->findChildren<QPushButton *>())
            if (button->text() == u"저장"_qs)
                button->click();
        QVERIFY(waitForCalls(u"scrums items save"_qs, 2));
        QVERIFY(m_tool->calls(u"scrums items save"_qs).last().contains(uR"("text":"회의록 공유")"_qs));

        // Remove through the hover's "삭제".
        actions.at(1)->click();
        QVERIFY(waitForCalls(u"scrums items save"_qs, 3));
        QVERIFY(!m_tool->calls(u"scrums items save"_qs).last().contains(uR"("id":"w-1")"_qs));

        // A sprint issue from the card's menu.
        triggerMenuItem(card()->sprintMenuButton(), 0);
        QVERIFY(waitForCalls(u"scrums items save"_qs, 4));
        QVERIFY(m_tool->calls(u"scrums items save"_qs).last().contains(uR"("issueReference":"TAV-20")"_qs));

        // A scrum for the project that has none.
        m_tool->answer(QStringLiteral("scrums_create"), "{}");
        QVERIFY(m_view->boardView()->projectMenuButton()->isEnabled());
        triggerMenuItem(m_view->boardView()->projectMenuButton(), 0);
        QVERIFY(waitForCalls(u"scrums create"_qs, 1));
        QVERIFY(m_tool->calls(u"scrums create"_qs).last().contains(uR"("projectId":"p-9")"_qs));

        // Start.
        m_tool->answer(QStringLiteral("focus_start"), "{}");
        // Starting needs at least one picked item, and the steps above may have left none.
        // Clicking without this check could unpick the only one.
        if (m_model->board().selectedCount() == 0)
            clickRow(row(u"w-1"_qs));
        QVERIFY(bottom()->startButton()->isEnabled());
        bottom()->startButton()->click();
        QVERIFY(waitForCalls(u"focus start"_qs, 1));
    }

    void timesUpButtonsCallTheirIntents()
    {
        m_tool->answer(statusKey, statusJSON(endedSession));
        const FocusStatus status
            = FocusStatus::decode(statusJSON(endedSession), std::chrono::system_clock::now());
        open([&](TodayViewModel &model) {
            model.applyTimesUpMode(TimesUpState(*status.session, u"end-1"_qs));
        });
        TimesUpBanner *banner = m_view->timesUpBanner();
        QCOMPARE(banner->minutesLabel()->text(), u"30"_qs);
        QCOMPARE(banner->minutesLabel()->accessibleName(), u"연장 30분"_qs);
        // 30 minutes is the shortest extension, so the way down is closed at first and opens after
        // one step up to 60.
        QVERIFY(!banner->decreaseButton()->isEnabled());
        banner->increaseButton()->click();
        QCOMPARE(banner->minutesLabel()->text(), u"60"_qs);
        QVERIFY(banner->decreaseButton()->isEnabled());
        QCOMPARE(banner->increaseButton()->accessibleName(), u"30분 늘리기"_qs);

        m_view->timesUpBanner()->outcomeButton(TimesUpOutcome::keep)->click();
        QCOMPARE(m_model->timesUp()->outcome, TimesUpOutcome::keep);
        m_view->timesUpBanner()->outcomeButton(TimesUpOutcome::done)->click();
        QCOMPARE(m_model->timesUp()->outcome, TimesUpOutcome::done);

        m_tool->answer(QStringLiteral("focus_extend"), "{}");
        banner->extendButton()->click();
        QVERIFY(waitForCalls(u"focus extend"_qs, 1));
        // The amount sent is the one shown on the label after the step, not the initial 30.
        QCOMPARE(m_tool->calls(u"focus extend"_qs).last(), uR"(focus extend --json-data {"minutes":60})"_qs);
    }

    void aRefusedOutcomeChoiceGoesBack()
    {
        m_tool->answer(statusKey, statusJSON(endedSession));
        const FocusStatus status
            = FocusStatus::decode(statusJSON(endedSession), std::chrono::system_clock::now());
        open([&](TodayViewModel &model) {
            model.applyTimesUpMode(TimesUpState(*status.session, u"end-1"_qs));
        });
        TimesUpBanner *banner = m_view->timesUpBanner();
        QPushButton *done = banner->outcomeButton(TimesUpOutcome::done);
        QPushButton *keep = banner->outcomeButton(TimesUpOutcome::keep);
        keep->click(); // picks the session's items, so that a start can run
        QVERIFY(keep->isChecked());

        // A start runs: the finish of the ended session is held by the tool.
        m_tool->gate(u"focus_finish"_qs);
        m_tool->answer(u"focus_finish"_qs, "{}");
        m_tool->answer(u"focus_start"_qs, "{}");
        QVERIFY(m_model->canStart());
        bottom()->startButton()->click();
        QTRY_VERIFY(m_model->starting());

        // A click can switch a checkable button before the model has decided. After the refusal
        // the view has to put both the checked state and the icons back to what the model holds.
        done->click();
        QCOMPARE(m_model->timesUp()->outcome, TimesUpOutcome::keep); // refused
        QVERIFY(keep->isChecked());
        QVERIFY(!done->isChecked());
        QVERIFY(!keep->icon().isNull());
        QVERIFY(done->icon().isNull());
        // Only once the finish may complete does the start command follow. Without opening the
        // gate the model would stay busy and the wait would run out.
        m_tool->openGate(u"focus_finish"_qs);
        QVERIFY(waitForCalls(u"focus start"_qs, 1));
    }

    void theChosenOutcomeStandsOut_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void theChosenOutcomeStandsOut()
    {
        QFETCH(bool, dark);
        // Applied before the widgets are built, so the banner is created in the look under test.
        Appearance::apply(dark);
        m_tool->answer(statusKey, statusJSON(endedSession));
        const FocusStatus status
            = FocusStatus::decode(statusJSON(endedSession), std::chrono::system_clock::now());
        open([&](TodayViewModel &model) {
            model.applyTimesUpMode(TimesUpState(*status.session, u"end-1"_qs));
        });
        TimesUpBanner *banner = m_view->timesUpBanner();
        // Each outcome takes its turn as the chosen one, so neither can pass merely because its
        // button has a stronger colour of its own.
        for (const TimesUpOutcome chosen : TimesUpOutcome::allCases()) {
            banner->outcomeButton(chosen)->click();
            QCOMPARE(m_model->timesUp()->outcome, chosen);
            const TimesUpOutcome other
                = chosen == TimesUpOutcome::done ? TimesUpOutcome::keep : TimesUpOutcome::done;
            QPushButton *chosenButton = banner->outcomeButton(chosen);
            QPushButton *otherButton = banner->outcomeButton(other);
            // What is drawn, measured: the segments' fills and the banner's own tint beside them.
            const QImage picture = banner->grab().toImage();
            const auto fill = [&](QWidget *button) {
                return dominantColor(
                    picture, QRect(button->mapTo(banner, QPoint()), button->size()).adjusted(2, 2, -2, -2));
            };
            const QColor chosenFill = fill(chosenButton);
            const QColor otherFill = fill(otherButton);
            // A point near the lower left corner, beside the buttons, stands for the banner's
            // tint.
            const QColor background = picture.pixelColor(2, picture.height() - 2);
            qInfo("%s, %s chosen: %s beside %s (%.1f : 1) on %s (%.1f : 1)", dark ? "dark" : "light",
                qPrintable(chosen.title()), qPrintable(chosenFill.name()), qPrintable(otherFill.name()),
                WcagContrast::ratio(chosenFill, otherFill), qPrintable(background.name()),
                WcagContrast::ratio(chosenFill, background));
            // 3 to 1 is the WCAG minimum for telling parts of a control apart. It is asked against
            // the other button and against the banner, since a fill could stand out from one and
            // vanish into the other.
            QVERIFY(WcagContrast::ratio(chosenFill, otherFill) >= 3.0);
            QVERIFY(WcagContrast::ratio(chosenFill, background) >= 3.0);
            // A mark besides the colour, for whoever does not tell the fills apart.
            QVERIFY(!chosenButton->icon().isNull());
            QVERIFY(otherButton->icon().isNull());
        }
    }

    void hoverFollowsRowsThatMoveUnderAStillPointer()
    {
        m_tool->answer(mineKey, mineOf({ u"w-a"_qs, u"w-b"_qs, u"w-c"_qs }));
        open();
        const QPoint outside = m_view->mapToGlobal(QPoint(-50, -50));
        QCursor::setPos(outside); // from wherever an earlier test left it
        RowView *pointed = row(u"w-b"_qs);
        // Kept in screen coordinates: the pointer stays at this spot while the rows beneath it are
        // moved, and later checks map it back into each row.
        const QPoint pointer = pointed->mapToGlobal(QPoint(pointed->width() / 2, pointed->height() / 2));
        QCursor::setPos(pointer);
        QTRY_VERIFY(pointed->isHovering());
        QVERIFY(pointed->actions() && pointed->actions()->isVisible());

        // A reload puts a new task first: every row moves one place down under the still pointer.
        m_tool->answer(mineKey, mineOf({ u"w-new"_qs, u"w-a"_qs, u"w-b"_qs, u"w-c"_qs }));
        load();
        // The row must be the same widget in a new place. A rebuilt one would lose its hover state
        // by being new and prove nothing.
        QCOMPARE(row(u"w-b"_qs), pointed);
        // The new layout is applied by the event loop, so geometry is polled first. Only then does
        // the hover check mean that the row noticed having moved.
        QTRY_VERIFY(!pointed->rect().contains(pointed->mapFromGlobal(pointer)));
        QTRY_VERIFY(!pointed->isHovering());
        QVERIFY(!pointed->actions()->isVisible());
        // The order went from a, b, c to new, a, b, c, so the second place, where w-b was, now
        // belongs to w-a. It has to light up without any pointer movement.
        RowView *now = row(u"w-a"_qs);
        QVERIFY(now->rect().contains(now->mapFromGlobal(pointer)));
        QTRY_VERIFY(now->isHovering());
        QVERIFY(now->actions() && now->actions()->isVisible());

        // The pointer then leaves the window: no row keeps its buttons.
        QCursor::setPos(outside);
        QTRY_VERIFY(!now->isHovering());
        QVERIFY(!pointed->isHovering());
    }

    void aReloadThatChangesOneRowKeepsEveryWidget()
    {
        m_tool->answer(mineKey, mineWith(20));
        open();
        CardView *cardBefore = card();
        RowView *rowBefore = row(u"w-19"_qs);
        TodayTextField *field = card()->draftField();
        field->setFocus();
        type(field, u"쓰는 중"_qs);
        QScrollBar *scroll = m_view->scrollArea()->verticalScrollBar();
        // The scroll range is zero until the layout has run. Half way is used because a position
        // at either end could survive a rebuild by being clamped.
        QTRY_VERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum() / 2);
        const int position = scroll->value();

        // Another status read finds the last task done elsewhere.
        m_tool->answer(mineKey, mineWith(19, 1));
        const QList<QWidget *> all = QApplication::allWidgets();
        const QSet<QWidget *> before(all.cbegin(), all.cend());
        load();
        // Shows that the change did arrive. Otherwise the checks for untouched widgets would hold
        // for a load that did nothing.
        QVERIFY(row(u"w-19"_qs)->row().done);
        int created = 0;
        // Counts widgets in the whole application that did not exist before the load, which
        // catches a rebuilt child anywhere, not just in this card.
        for (QWidget *widget : QApplication::allWidgets())
            created += before.contains(widget) ? 0 : 1;
        QCOMPARE(created, 0);
        QCOMPARE(card(), cardBefore);
        QCOMPARE(row(u"w-19"_qs), rowBefore);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->text(), u"쓰는 중"_qs);
        QCOMPARE(scroll->value(), position);
    }

    void returnCommitsTheComposingSyllableFirst()
    {
        open();
        m_tool->answer(saveKey, "{}");
        TodayTextField *field = card()->draftField();
        field->setFocus();
        type(field, u"보고서 작"_qs);
        // The last syllable arrives as composing text, without a commit, so it is not yet part of
        // the field's text. Return has to commit it first, or the task would be saved as "보고서 작".
        QInputMethodEvent composing(u"성"_qs, {});
        QApplication::sendEvent(field, &composing);
        QVERIFY(field->isComposing());
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(waitForCalls(u"scrums items save"_qs, 1));
        QVERIFY(m_tool->calls(u"scrums items save"_qs).last().contains(uR"("text":"보고서 작성")"_qs));
    }

    void tabReachesEveryControlInReadingOrder()
    {
        openForKeyboard(fixture("today-mine.json"));
        // Every control shown now, and the row actions that show once the keyboard is on a row.
        QList<QWidget *> expected;
        for (QWidget *widget : m_view->findChildren<QWidget *>())
            if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
                expected.append(widget);
        const QList<QWidget *> forward = tabWalk(false);
        for (QWidget *widget : std::as_const(expected))
            QVERIFY2(forward.contains(widget),
                qPrintable(QString::fromLatin1(widget->metaObject()->className()) + u' '
                    + widget->accessibleName() + widget->property("text").toString()));

        // Header, then each card's rows (row, its check box, its actions) before the card's
        // footer, then the bottom bar, the start button last.
        QCOMPARE(forward.first(), m_view->refreshButton());
        QCOMPARE(forward.last(), bottom()->startButton());
        for (CardView *view : m_view->boardView()->cardViews()) {
            // `at` is where the next row should stand in the walk. With two actions, a row at 1
            // has its check box at 2 and its actions at 3 and 4, and the next row is expected at
            // 5. A card without rows skips the loop.
            qsizetype at = forward.indexOf(view->rowViews().isEmpty() ? nullptr : view->rowViews().first());
            for (RowView *each : view->rowViews()) {
                QCOMPARE(forward.indexOf(each), at);
                QCOMPARE(forward.at(at + 1), each->checkBox());
                at += 2;
                for (QPushButton *action : each->actions()->findChildren<QPushButton *>())
                    QCOMPARE(forward.at(at++), action);
            }
            if (!view->rowViews().isEmpty())
                QVERIFY(at <= forward.indexOf(view->sprintMenuButton()));
            QVERIFY(forward.indexOf(view->draftField()) < forward.indexOf(bottom()->startButton()));
        }

        // Shift+Tab goes the same way back; row actions show only while the keyboard is on them.
        m_view->setFocus(Qt::OtherFocusReason);
        QList<QWidget *> backward = tabWalk(true);
        std::reverse(backward.begin(), backward.end());
        for (QWidget *widget : std::as_const(expected))
            QVERIFY(backward.contains(widget));
        // The walk has ended back on the view, so no row holds the keyboard any more.
        QVERIFY(!row(u"w-1"_qs)->actions()->isVisible());
    }

    void rowsArePickedAndStartedFromTheKeyboard()
    {
        openForKeyboard(mineOf({ u"a"_qs, u"b"_qs, u"c"_qs }));
        row(u"a"_qs)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), row(u"b"_qs));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), row(u"c"_qs));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // the last row keeps it
        QCOMPARE(QApplication::focusWidget(), row(u"c"_qs));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), row(u"b"_qs));

        // Space picks and unpicks; the focused row shows its actions.
        QVERIFY(row(u"b"_qs)->actions() && row(u"b"_qs)->actions()->isVisible());
        // Whether b starts out picked depends on the load, so the test compares with the state
        // found instead of assuming one.
        const bool wasSelected = m_model->board().isSelected(row(u"b"_qs)->ref());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(m_model->board().isSelected(row(u"b"_qs)->ref()), !wasSelected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(m_model->board().isSelected(row(u"b"_qs)->ref()), wasSelected);
        // Leaves b picked whichever way it began, because the start at the end needs a selection.
        if (!wasSelected)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

        // A row's action from the keyboard: Tab to "수정", Space presses it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab goes from the row to its check box and then to its first action, the same order as
        // in the full walk.
        QCOMPARE(QApplication::focusWidget(), row(u"b"_qs)->checkBox());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto *edit = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QVERIFY(edit);
        QCOMPARE(edit->text(), u"수정"_qs);
        QTest::keyClick(edit, Qt::Key_Space);
        // Polled, as are the end of the edit below, since the editor may open and close through
        // the event loop.
        QTRY_VERIFY(m_model->isEditing(u"42"_qs, u"b"_qs));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!m_model->editing());

        // Return on a row starts.
        m_tool->answer(QStringLiteral("focus_start"), "{}");
        row(u"a"_qs)->setFocus(Qt::TabFocusReason);
        // Checked before the key, so a failure tells a model that refuses to start from a row that
        // ignores Return.
        QVERIFY(m_model->canStart());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(waitForCalls(u"focus start"_qs, 1));
    }

    void focusIsMarkedInBothAppearances_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void focusIsMarkedInBothAppearances()
    {
        QFETCH(bool, dark);
        Appearance::apply(dark);
        openForKeyboard(fixture("today-mine.json"));
        // Each stop looks different with the focus on it than with the focus on the stop before.
        QImage before = m_view->grab().toImage();
        // The walk ends at the start button, the last stop. The bound ends it in case that button
        // is never reached.
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            const QImage now = m_view->grab().toImage();
            // Only the focused control's own area is compared, so a mark fading from the previous
            // stop elsewhere cannot pass for one here.
            const QRect area = QRect(focused->mapTo(m_view.get(), QPoint()), focused->size());
            QVERIFY2(before.copy(area) != now.copy(area),
                qPrintable(u"no focus mark on "_qs + QString::fromLatin1(focused->metaObject()->className())
                    + u' ' + focused->accessibleName() + focused->property("text").toString()));
            before = now;
            if (focused == bottom()->startButton())
                break;
        }
    }

    void rowsSpeakToAssistiveTechnology()
    {
        open();
        RowView *task = row(u"w-1"_qs);
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(task);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), u"회의록 정리"_qs);
        QAccessibleActionInterface *actions = item->actionInterface();
        QVERIFY(actions);
        const bool selected = m_model->board().isSelected(task->ref());
        QCOMPARE(item->state().selected, selected);
        // The first action is named after what it will do, so its name depends on whether the row
        // is picked now.
        QCOMPARE(actions->actionNames(),
            QStringList({ selected ? u"집중에서 빼기"_qs : u"집중 선택"_qs, u"삭제"_qs, u"수정"_qs }));
        // Run by name, as a screen reader would, and the change must show in the model and in the
        // reported state alike.
        actions->doAction(selected ? u"집중에서 빼기"_qs : u"집중 선택"_qs);
        QCOMPARE(m_model->board().isSelected(task->ref()), !selected);
        QCOMPARE(item->state().selected, !selected);
        actions->doAction(u"수정"_qs);
        QVERIFY(m_model->isEditing(u"42"_qs, u"w-1"_qs));

        QAccessibleInterface *sprint = QAccessible::queryAccessibleInterface(row(u"9001"_qs));
        QCOMPARE(sprint->actionInterface()->actionNames(),
            QStringList { u"오늘에서 빼기"_qs }); // done: not pickable
        QCOMPARE(sprint->text(QAccessible::Description), u"스프린트 업무, 완료"_qs);
        QVERIFY(sprint->state().checked);
        // Only the part before the first comma is compared, since what follows it can vary with
        // the row's state.
        QCOMPARE(item->text(QAccessible::Description).section(u", "_qs, 0, 0), u"회오리 업무"_qs);
        QVERIFY(!item->state().checked);
        // The middle dot is a visual separator and must not be read out; the name uses a comma in
        // its place.
        QVERIFY(!sprint->text(QAccessible::Name).contains(u'\u00B7'));
    }

    void cardsAndSymbolsSpeakInWords()
    {
        open();
        // Moving into a card says its project and how far it is done.
        QAccessibleInterface *group = QAccessible::queryAccessibleInterface(card());
        QCOMPARE(group->role(), QAccessible::Grouping);
        QCOMPARE(group->text(QAccessible::Name), u"Tavolet"_qs);
        // One of the fixture card's two items is done, hence 1/2 and 50 percent.
        QCOMPARE(group->text(QAccessible::Description), u"완료 1/2, 50%"_qs);
        QCOMPARE(QAccessible::queryAccessibleInterface(card()->progressLabel())->text(QAccessible::Name),
            u"완료 1/2, 50%"_qs);

        // No label shows only a symbol without words for it.
        for (QLabel *label : m_view->findChildren<QLabel *>()) {
            QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(label);
            const QString name = spoken->text(QAccessible::Name);
            // The name needs at least one letter or digit in any script. Labels without a picture
            // pass this part, but the next check still bars the dot and the bullet from their
            // names.
            QVERIFY2(name.contains(QRegularExpression(u"[\\p{L}\\p{N}]"_qs)) || label->pixmap().isNull(),
                qPrintable(u"a picture without words: "_qs + label->objectName()));
            QVERIFY2(!name.contains(u'\u00B7') && !name.contains(u'\u25CF'), qPrintable(name));
        }
    }
};

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestTodayView)
#include "tst_TodayView.moc"
