/*
 * Checks that OperationKeys hands out the same key while the request bytes stay the same and a new
 * one once they change. TodayBoard::startInput() turns the board's selection, minutes and carried
 * text into those bytes, and key() compares them with the last request alone. Two tests inject a
 * counting generator, so expected keys can be written out as K1, K2 and so on; the third uses the
 * default generator.
 */
#include "today/OperationKeys.h"
#include "today/TodayBoard.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;

namespace {

/// Keys "K1", "K2", … so that a reused key is told apart from a fresh one.
OperationKeys counting()
{
    // The counter lives inside the lambda, so a separate OperationKeys starts again at K1.
    return OperationKeys([n = 0]() mutable { return u"K%1"_s.arg(++n); });
}

MineResponse day()
{
    using Item = MineResponse::Item;
    return MineResponse { u"2026-03-05"_s,
        { { u"s1"_s, std::nullopt, std::nullopt, std::nullopt,
            { Item { u"a"_s, u"whirlwind"_s, {}, u"A"_s, false },
                Item { u"b"_s, u"whirlwind"_s, {}, u"B"_s, false } } } },
        std::nullopt };
}

} // namespace

class tst_OperationKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void retryReusesKey_data();
    void retryReusesKey();
    void onlyTheLastRequestIsRemembered();
    void defaultKeyIsUpperCaseUuid();
};

void tst_OperationKeys::retryReusesKey_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("secondKey");
    QTest::addRow("identical retry") << u"none"_s << u"K1"_s;
    QTest::addRow("selection picked in another order") << u"reorder"_s << u"K1"_s;
    QTest::addRow("minutes changed") << u"minutes"_s << u"K2"_s;
    QTest::addRow("item added") << u"select"_s << u"K2"_s;
    QTest::addRow("carried text dropped") << u"drop"_s << u"K2"_s;
}

void tst_OperationKeys::retryReusesKey()
{
    QFETCH(QString, change);
    QFETCH(QString, secondKey);

    OperationKeys keys = counting();
    QVERIFY(!keys.last());

    TodayBoard board(day(), { { std::nullopt, std::nullopt, u"memo"_s } }, {});
    QVERIFY(board.toggleSelection({ u"s1"_s, u"a"_s }));
    QCOMPARE(keys.key(board.startInput(120)), u"K1"_s);

    int minutes = 120;
    if (change == u"reorder") {
        // Same set, built the other way round: the request is the same.
        board.selection.clear();
        // No item zz exists in day(), so the expected K1 also requires that an unknown selection
        // leaves the request bytes unchanged.
        board.selection.insert({ u"s1"_s, u"zz"_s });
        board.selection.insert({ u"s1"_s, u"a"_s });
    } else if (change == u"minutes") {
        minutes = 150;
    } else if (change == u"select") {
        QVERIFY(board.toggleSelection({ u"s1"_s, u"b"_s }));
    } else if (change == u"drop") {
        board.dropCarriedText(0);
    }
    QCOMPARE(keys.key(board.startInput(minutes)), secondKey);
    QCOMPARE(keys.last()->key, secondKey);
}

void tst_OperationKeys::onlyTheLastRequestIsRemembered()
{
    OperationKeys keys = counting();
    QCOMPARE(keys.key(QByteArray("A")), u"K1"_s);
    QCOMPARE(keys.key(QByteArray("B")), u"K2"_s);
    // B has replaced A as the remembered request, so A gets a fresh K3 and not its earlier K1; the
    // repeat right after it gets K3 again.
    QCOMPARE(keys.key(QByteArray("A")), u"K3"_s);
    QCOMPARE(keys.key(QByteArray("A")), u"K3"_s);
    QCOMPARE(keys.last(), (OperationKeys::Last { "A", u"K3"_s }));
    // Empty bytes are a request like any other.
    QCOMPARE(keys.key(QByteArray()), u"K4"_s);
    QCOMPARE(keys.key(QByteArray()), u"K4"_s);
}

void tst_OperationKeys::defaultKeyIsUpperCaseUuid()
{
    OperationKeys keys;
    const QString first = keys.key(QByteArray("{}"));
    // Anchored at both ends and upper case only: braces or lower-case hex digits would fail.
    static const QRegularExpression canonical(
        u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    QVERIFY2(canonical.match(first).hasMatch(), qPrintable(first));
    QCOMPARE(keys.key(QByteArray("{}")), first);
    // Bytes are compared, not JSON meaning: one extra space makes another request.
    QVERIFY(keys.key(QByteArray("{ }")) != first);
}

QTEST_GUILESS_MAIN(tst_OperationKeys)
#include "tst_OperationKeys.moc"
