/*
 * Checks how an error from the command-line tool is turned into the next action and whether it
 * means the login has expired. The two answers are worked out separately from the same code and
 * status, so each row states both.
 */
#include "cli/ErrorPolicy.h"

#include <QTest>

using namespace tavolet;
using namespace Qt::StringLiterals;

namespace tavolet {
// Placed in the namespace of NextAction so that QCOMPARE finds it by argument-dependent lookup.
// QTest frees the copy made by qstrdup.
char *toString(const NextAction &action)
{
    const QString text
        = action.kind == NextAction::Kind::Refresh ? u"refresh"_s : u"showError(%1)"_s.arg(action.text);
    return qstrdup(text.toUtf8().constData());
}
} // namespace tavolet

class tst_ErrorPolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decisions_data();
    void decisions();
};

void tst_ErrorPolicy::decisions_data()
{
    QTest::addColumn<CLIError>("error");
    QTest::addColumn<NextAction>("next");
    QTest::addColumn<bool>("loginExpired");

    const QString text = u"도구의 메시지"_s;
    const NextAction show = NextAction::showError(text);
    const NextAction refresh = NextAction::refresh();
    const auto error = [&](std::optional<QString> code, std::optional<qint64> status) {
        return CLIError { std::move(code), text, status };
    };

    // The rows come from the policy's own list, so a new code is covered without a change here.
    // Status 400 shows that the code alone is enough.
    for (const QString &code : ErrorPolicy::conflictCodes)
        QTest::addRow("conflict %s", qPrintable(code)) << error(code, 400) << refresh << false;
    for (const QString &code : ErrorPolicy::loginExpiredCodes)
        QTest::addRow("login %s", qPrintable(code)) << error(code, 500) << show << true;

    QTest::addRow("409 with unknown code") << error(u"SOMETHING_ELSE"_s, 409) << refresh << false;
    QTest::addRow("400 with unknown code") << error(u"SOMETHING_ELSE"_s, 400) << show << false;
    QTest::addRow("409 without code") << error(std::nullopt, 409) << refresh << false;
    QTest::addRow("401 without code") << error(std::nullopt, 401) << show << true;
    // A conflict code decides before the status does.
    QTest::addRow("401 with a conflict code") << error(u"FOCUS_DISABLED"_s, 401) << refresh << false;
    // Status 401 counts as an expired login only when there is no code at all.
    QTest::addRow("401 with unknown code") << error(u"SOMETHING_ELSE"_s, 401) << show << false;
    // Both answers can apply together: 409 asks for a refresh while the code reports the expired
    // login.
    QTest::addRow("login code with 409") << error(u"AUTH_REQUIRED"_s, 409) << refresh << true;
    QTest::addRow("no code, no status") << error(std::nullopt, std::nullopt) << show << false;
    QTest::addRow("code differs in case") << error(u"focus_disabled"_s, std::nullopt) << show << false;
    QTest::addRow("time-out") << CLIError::timedOut() << NextAction::showError(CLIError::timedOut().message)
                              << false;
}

void tst_ErrorPolicy::decisions()
{
    QFETCH(CLIError, error);
    QFETCH(NextAction, next);
    QFETCH(bool, loginExpired);

    QCOMPARE(ErrorPolicy::next(error), next);
    QCOMPARE(ErrorPolicy::isLoginExpired(error), loginExpired);
}

QTEST_GUILESS_MAIN(tst_ErrorPolicy)
#include "tst_ErrorPolicy.moc"
