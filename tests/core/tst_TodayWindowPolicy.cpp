/*
 * Checks two yes-or-no answers of TodayWindowPolicy against tables: whether a new focus status
 * calls for a reload, and whether the cancel shortcut is enabled. Each table is filled by a method
 * ending in _data, and Qt Test then runs the method without that ending once per row, which
 * fetches its columns by name. The inputs are plain values built here, so neither a window nor a
 * service has to run.
 */
#include "today/TodayWindowPolicy.h"

#include <QTest>

using namespace tavolet;

namespace {

// Without a session id the status has no session at all, which is how the rows below write "idle"
// as `{}`; `worked` is then ignored.
std::optional<FocusStatus> status(bool enabled, const std::optional<QString> &sessionId, qint64 worked = 0)
{
    FocusStatus s;
    s.enabled = enabled;
    if (sessionId) {
        FocusStatus::Session session;
        session.id = *sessionId;
        session.workedSeconds = worked;
        s.session = session;
    }
    return s;
}

} // namespace

class TestTodayWindowPolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldReload_data()
    {
        QTest::addColumn<std::optional<FocusStatus>>("previous");
        QTest::addColumn<std::optional<FocusStatus>>("current");
        QTest::addColumn<bool>("reload");
        const auto s1 = QStringLiteral("s1");
        QTest::addRow("first status") << std::optional<FocusStatus>() << status(true, s1) << false;
        // Same session id with 60 and then 80 seconds worked: a ticking clock alone must not
        // reload.
        QTest::addRow("only time passed") << status(true, s1, 60) << status(true, s1, 80) << false;
        QTest::addRow("idle stays idle") << status(true, {}) << status(true, {}) << false;
        QTest::addRow("session started") << status(true, {}) << status(true, s1) << true;
        QTest::addRow("session ended") << status(true, s1) << status(true, {}) << true;
        // Both sides have a session here, so checking for its presence is not enough; the ids have
        // to be compared.
        QTest::addRow("session replaced") << status(true, s1) << status(true, u"s2"_qs) << true;
        QTest::addRow("recording switched off") << status(true, {}) << status(false, {}) << true;
    }

    void shouldReload()
    {
        QFETCH(std::optional<FocusStatus>, previous);
        QFETCH(std::optional<FocusStatus>, current);
        QFETCH(bool, reload);
        // `current` is dereferenced unchecked, so each row must give one; `previous` may be empty.
        QCOMPARE(TodayWindowPolicy::shouldReload(previous, *current), reload);
    }

    void cancelShortcutEnabled_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("enabled");
        QTest::addRow("nothing typed") << false << QStringList() << true;
        QTest::addRow("only empty texts") << false << QStringList { u""_qs, u""_qs } << true;
        QTest::addRow("one text typed") << false << QStringList { u""_qs, u"보고"_qs } << false;
        // Whitespace counts as typed text, so a draft must not be trimmed before the decision.
        QTest::addRow("a single space") << false << QStringList { u" "_qs } << false;
        QTest::addRow("editing") << true << QStringList() << false;
    }

    void cancelShortcutEnabled()
    {
        QFETCH(bool, editing);
        QFETCH(QStringList, texts);
        QFETCH(bool, enabled);
        QMap<QString, QString> drafts;
        // The index serves as the key, so equal texts, such as the two empty ones, stay separate
        // drafts.
        for (qsizetype i = 0; i < texts.size(); ++i)
            drafts.insert(QString::number(i), texts.at(i));
        QCOMPARE(TodayWindowPolicy::cancelShortcutEnabled(editing, drafts), enabled);
    }
};

QTEST_GUILESS_MAIN(TestTodayWindowPolicy)
#include "tst_TodayWindowPolicy.moc"
