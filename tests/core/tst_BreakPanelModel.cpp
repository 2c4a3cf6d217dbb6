/*
 * Checks how BreakPanelModel::content turns a status and a clock reading into the card of the
 * break panel. Without a session on break there is no card; otherwise the card carries a headline
 * for the reason, the elapsed time and sometimes a memo.
 */
#include "HUDStatusFixture.h"
#include "panels/BreakPanelModel.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;
using namespace HUDStatusFixture;

using OptionalContent = std::optional<BreakPanelContent>;
Q_DECLARE_METATYPE(OptionalContent)

class tst_BreakPanelModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void content_data();
    void content();
};

namespace {

// Fills in the label and id that the expected cards share, so a row states just what varies.
BreakPanelContent card(const QString &headline, const QString &elapsed, OptionalText memo = std::nullopt)
{
    return { headline, elapsed, std::move(memo), u"업무로 복귀"_s, u"b-1"_s };
}

} // namespace

void tst_BreakPanelModel::content_data()
{
    QTest::addColumn<OptionalStatus>("status");
    QTest::addColumn<double>("after");
    QTest::addColumn<OptionalContent>("content");

    // The seconds are the break's age in the status, and the "after" column adds local time: 3700
    // + 25 = 3725 s gives 62:05, with no hours field, while -30 + 5 is still negative and shows
    // 0:00.
    auto breakOf = [](const QString &reason, const QString &memo, qint64 seconds) {
        return OptionalStatus(status(true, onBreak(session(60, 900), reason, memo, seconds)));
    };
    QTest::addRow("no status") << OptionalStatus() << 0.0 << OptionalContent();
    QTest::addRow("no session") << OptionalStatus(status(true)) << 0.0 << OptionalContent();
    QTest::addRow("working") << OptionalStatus(status(true, session(60, 900))) << 0.0 << OptionalContent();
    QTest::addRow("meeting with a memo shows no memo")
        << breakOf(u"meeting"_s, u"주간 회의"_s, 60) << 0.0 << OptionalContent(card(u"☕ 회의"_s, u"1:00"_s));
    QTest::addRow("other with a memo") << breakOf(u"other"_s, u"치과 예약"_s, 0) << 0.0
                                       << OptionalContent(card(u"☕ 기타"_s, u"0:00"_s, u"치과 예약"_s));
    // An empty memo becomes no memo, not an empty line.
    QTest::addRow("other with an empty memo")
        << breakOf(u"other"_s, QString(), 0) << 0.0 << OptionalContent(card(u"☕ 기타"_s, u"0:00"_s));
    QTest::addRow("unknown reason, clock advanced locally past an hour")
        << breakOf(u"nap"_s, QString(), 3700) << 25.0 << OptionalContent(card(u"☕ 휴식"_s, u"62:05"_s));
    // A break that the server dates after its own clock has not begun yet.
    QTest::addRow("break starting in the future")
        << breakOf(u"walk"_s, QString(), -30) << 5.0 << OptionalContent(card(u"☕ 산책"_s, u"0:00"_s));
}

void tst_BreakPanelModel::content()
{
    QFETCH(OptionalStatus, status);
    QFETCH(double, after);
    // QTEST compares with the current row's "content" column.
    QTEST(BreakPanelModel::content(status, at(after)), "content");
}

QTEST_GUILESS_MAIN(tst_BreakPanelModel)
#include "tst_BreakPanelModel.moc"
