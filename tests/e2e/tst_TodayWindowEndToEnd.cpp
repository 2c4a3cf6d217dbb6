// The today window against the local service's demo seed, on a real X display: the morning
// routine (tick an item, add a task typed in Hangul, pick two items, start), and pictures of the
// window's screens when TAVOLET_SHOTS_DIR names a folder.
#include "../support/MemoryDefaults.h"
#include "XvfbSession.h"
#include "focus/FocusStatus.h"
#include "focus/TimesUpState.h"
#include "platform/Appearance.h"
#include "platform/FocusPanel.h"
#include "today/BoardView.h"
#include "today/BottomBar.h"
#include "today/CardView.h"
#include "today/RowView.h"
#include "today/StateScreen.h"
#include "today/TimesUpBanner.h"
#include "today/TodayTextField.h"
#include "today/TodayView.h"
#include "today/TodayViewModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tavolet;

namespace {

const QString serviceBinary = QStringLiteral(TAVOLET_BINARY_DIR "/tools/dovrik-local/dovrik-local");

/// Types `text` the way an input method delivers it: committed syllables.
void type(QWidget *widget, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

} // namespace

class TestTodayWindowEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<MemoryDefaults> m_defaults = std::make_shared<MemoryDefaults>();
    std::unique_ptr<TodayViewModel> m_model;
    QPointer<FocusPanel> m_panel;
    TodayView *m_view = nullptr;
    int m_started = 0;

    QProcessEnvironment serviceEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DOVRIK_LOCAL_DB"), m_dir.filePath(QStringLiteral("dovrik.db")));
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        return environment;
    }

    QJsonObject service(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(serviceEnvironment());
        process.start(serviceBinary, arguments);
        if (!process.waitForFinished(20000) || process.exitCode() != 0) {
            qWarning() << arguments << process.readAllStandardError();
            return {};
        }
        QJsonObject answer = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        return answer.contains(u"data"_qs) ? answer.value(u"data"_qs).toObject() : answer;
    }

    QByteArray statusBytes()
    {
        return QJsonDocument(service({ u"focus"_qs, u"status"_qs, u"--json-data"_qs, u"{}"_qs }))
            .toJson(QJsonDocument::Compact);
    }

    CLIRunner runner() const
    {
        CLIRunner::Environment environment;
        const QProcessEnvironment service = serviceEnvironment();
        for (const QString &key : service.keys())
            environment.insert(key, service.value(key));
        environment.insert(QStringLiteral("DOVRIK_CLI"), serviceBinary);
        return CLIRunner(
            environment, [] { return std::optional<QString>(); }, 30.0);
    }

    /// Opens the window the way its controller does, and waits until the first load is over.
    void open(const std::function<void(TodayViewModel &)> &mode = {})
    {
        m_model = std::make_unique<TodayViewModel>(runner(), m_defaults);
        m_model->setUserOpened(true);
        if (mode)
            mode(*m_model);
        m_view = new TodayView(m_model.get());
        m_panel = new FocusPanel(TodayView::title, QSize(560, 640), QSize(480, 480), m_view, {});
        m_model->setOnCancel([this] { m_panel->close(); });
        m_model->setOnStarted([this] {
            m_panel->close();
            ++m_started;
        });
        m_panel->present(true);
        m_model->load();
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_model->refreshing() && m_model->phase() != TodayViewModel::Phase::loading, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(QTest::qWaitForWindowExposed(m_panel), 5000);
    }

    void close()
    {
        if (m_panel) {
            m_panel->close();
            delete m_panel;
        }
        m_model.reset();
        m_view = nullptr;
    }

    /// Saves what the X server shows of the window, when pictures are asked for.
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TAVOLET_SHOTS_DIR");
        if (folder.isEmpty())
            return;
        QTest::qWait(400); // spinners settle, the compositor catches up
        QDir().mkpath(folder);
        const QPixmap picture = m_panel->screen()->grabWindow(m_panel->winId());
        QVERIFY(picture.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }

    RowView *row(const QString &title) const
    {
        for (CardView *card : m_view->boardView()->cardViews()) {
            for (RowView *view : card->rowViews()) {
                if (view->row().title == title || view->row().text == title)
                    return view;
            }
        }
        return nullptr;
    }

    static void clickRow(RowView *row)
    {
        // Somewhere on the title, away from the check box and the hover buttons.
        QTest::mouseMove(row, QPoint(row->width() / 2, row->height() / 2));
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFile::exists(serviceBinary), "dovrik-local is built with the tests");
        QVERIFY(!service({ u"admin"_qs, u"seed"_qs }).isEmpty());
    }

    void cleanup()
    {
        close();
        Appearance::apply(false);
    }

    void readyBoardInBothAppearances_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void readyBoardInBothAppearances()
    {
        QFETCH(bool, dark);
        Appearance::apply(dark);
        QElapsedTimer opening;
        opening.start();
        open();
        QCOMPARE(m_model->phase(), TodayViewModel::Phase::ready);
        QTRY_VERIFY(!m_view->boardView()->cardViews().isEmpty());
        qInfo("opening to a drawn board: %lld ms", qint64(opening.elapsed()));
        QVERIFY(m_view->boardView()->cardViews().first()->isVisible());
        shot(dark ? u"today-ready-dark"_qs : u"today-ready-light"_qs);
    }

    void morningRoutine()
    {
        open();
        QCOMPARE(m_model->phase(), TodayViewModel::Phase::ready);

        // Tick an item off.
        RowView *mail = row(u"고객 문의 메일 답장"_qs);
        QVERIFY(mail);
        QVERIFY(!mail->row().done);
        QTest::mouseClick(mail->checkBox(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            row(u"고객 문의 메일 답장"_qs) && row(u"고객 문의 메일 답장"_qs)->row().done, 10000);
        QCOMPARE(row(u"고객 문의 메일 답장"_qs), mail); // the row was updated, not made again

        // A whirlwind task typed in Hangul, its last syllable still being composed on Return.
        CardView *card = m_view->boardView()->cardViews().first();
        TodayTextField *field = card->draftField();
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        type(field, u"주간 보고서 작"_qs);
        QInputMethodEvent composing(u"성"_qs, {});
        QApplication::sendEvent(field, &composing);
        QCOMPARE(field->text(), u"주간 보고서 작"_qs);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!field->isEnabled()); // the card is busy while the task is written
        QTRY_VERIFY_WITH_TIMEOUT(row(u"주간 보고서 작성"_qs), 10000);
        QTRY_COMPARE(field->text(), QString());
        QCOMPARE(QApplication::focusWidget(), field); // the focus stays for the next task

        // Pick exactly two open items (the recommended one may already be picked).
        for (const QString &title : { u"주간 보고서 작성"_qs, u"배포 체크리스트 확인"_qs }) {
            RowView *view = row(title);
            QVERIFY2(view, qPrintable(title));
            if (!view->state().selected)
                clickRow(view);
            QTRY_VERIFY(row(title)->state().selected);
        }
        while (m_model->board().selectedCount() > 2) {
            RowView *extra = nullptr;
            for (CardView *c : m_view->boardView()->cardViews())
                for (RowView *r : c->rowViews())
                    if (r->state().selected && r->row().text != u"주간 보고서 작성"_qs
                        && r->row().text != u"배포 체크리스트 확인"_qs)
                        extra = r;
            QVERIFY(extra);
            clickRow(extra);
        }
        QCOMPARE(m_model->board().selectedCount(), 2);
        QCOMPARE(m_view->bottomBar()->countLabel()->text(), u"집중 2개 선택"_qs);

        // Start: the window closes and the service runs the session with both items.
        QVERIFY(m_view->bottomBar()->startButton()->isEnabled());
        QTest::mouseClick(m_view->bottomBar()->startButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_started, 1, 10000);
        QVERIFY(!m_panel->isVisible());
        const QJsonObject session = service({ u"focus"_qs, u"status"_qs, u"--json-data"_qs, u"{}"_qs })
                                        .value(u"session"_qs)
                                        .toObject();
        QCOMPARE(session.value(u"items"_qs).toArray().size(), 2);
        QCOMPARE(session.value(u"plannedMinutes"_qs).toInt(), 120);
    }

    void timesUpBanner()
    {
        // The session of the routine above runs past its plan.
        service({ u"admin"_qs, u"clock"_qs, u"advance"_qs, u"--json-data"_qs, u"{\"minutes\":125}"_qs });
        const FocusStatus status = FocusStatus::decode(statusBytes(), std::chrono::system_clock::now());
        QVERIFY(status.session);
        open([&](TodayViewModel &model) {
            model.applyTimesUpMode(TimesUpState(*status.session, std::nullopt));
        });
        QVERIFY(m_model->timesUp());
        QVERIFY(m_view->timesUpBanner()->isVisible());
        QCOMPARE(m_view->bottomBar()->laterButton()->text(), u"나중에"_qs);
        shot(u"today-times-up"_qs);
    }

    void disabledScreen()
    {
        service({ u"focus"_qs, u"finish"_qs, u"--json-data"_qs, u"{\"outcome\":\"stop\"}"_qs });
        service({ u"focus"_qs, u"settings"_qs, u"set"_qs, u"--json-data"_qs, u"{\"enabled\":false}"_qs });
        open();
        QCOMPARE(m_model->phase(), TodayViewModel::Phase::disabled);
        QCOMPARE(m_view->content()->currentWidget(), static_cast<QWidget *>(m_view->disabledScreen()));
        shot(u"today-disabled"_qs);
        service({ u"focus"_qs, u"settings"_qs, u"set"_qs, u"--json-data"_qs, u"{\"enabled\":true}"_qs });
    }

    void failedScreen()
    {
        service({ u"admin"_qs, u"login"_qs, u"expire"_qs });
        open();
        QCOMPARE(m_model->phase(), TodayViewModel::Phase::failed);
        QVERIFY(m_model->loadError());
        shot(u"today-failed"_qs);
        service({ u"admin"_qs, u"login"_qs, u"restore"_qs });
    }
};

int main(int argc, char *argv[])
{
    XvfbSession display;
    QString why;
    if (!display.start(&why)) {
        qCritical("%s", qPrintable(why));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Appearance::apply(false);
    TestTodayWindowEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TodayWindowEndToEnd.moc"
