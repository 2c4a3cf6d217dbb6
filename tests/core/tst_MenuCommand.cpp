/*
 * Fixes the contract between menu commands and the runner: which command path each command calls
 * and the exact JSON input it sends. Commands that call nothing must return no invocation. A
 * second table checks that equality looks at both the case of a command and its payload. The rows
 * build commands through the static factories, and the test functions fetch and compare them.
 */
#include "menu/MenuCommand.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;

// Lets MenuCommand values be stored in QTest data columns.
Q_DECLARE_METATYPE(tavolet::MenuCommand)

static QStringList words(const char *text)
{
    // Splits at single spaces, so a path word cannot itself contain a space.
    return QString::fromUtf8(text).split(u' ');
}

class tst_MenuCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void invocation_data();
    void invocation();
    void equality_data();
    void equality();
};

void tst_MenuCommand::invocation_data()
{
    QTest::addColumn<MenuCommand>("command");
    QTest::addColumn<QStringList>("path");
    // The input object as the runner sends it; the empty text means "no invocation".
    QTest::addColumn<QByteArray>("input");

    // Fills the path column in rows without an invocation, where the test returns before it looks
    // at the path.
    const QStringList none;
    QTest::addRow("breakStart") << MenuCommand::breakStart(u"restroom"_s) << words("focus break start")
                                << QByteArray(R"({"reason":"restroom"})");
    // The memo carries quotes, a slash and Korean text: quotes are escaped, the other two are
    // written as they are. QJsonObject keeps its keys sorted, which is why memo precedes reason.
    QTest::addRow("breakStartWithMemo")
        << MenuCommand::breakStartWithMemo(u"other"_s, u"고객 \"전화\" a/b"_s) << words("focus break start")
        << QByteArray(R"({"memo":"고객 \"전화\" a/b","reason":"other"})");
    // An empty memo is still sent as a key with an empty string. Dropping it would make the input
    // equal to that of a plain break.
    QTest::addRow("breakStartWithMemo empty memo") << MenuCommand::breakStartWithMemo(u"other"_s,
        QString()) << words("focus break start") << QByteArray(R"({"memo":"","reason":"other"})");
    QTest::addRow("finish") << MenuCommand::finish(u"continue"_s) << words("focus finish")
                            << QByteArray(R"({"outcome":"continue"})");
    QTest::addRow("extend") << MenuCommand::extend(30) << words("focus extend")
                            << QByteArray(R"({"minutes":30})");
    QTest::addRow("shorten") << MenuCommand::shorten(60) << words("focus shorten")
                             << QByteArray(R"({"minutes":60})");
    QTest::addRow("setEnabled on") << MenuCommand::setEnabled(true) << words("focus settings set")
                                   << QByteArray(R"({"enabled":true})");
    QTest::addRow("setEnabled off") << MenuCommand::setEnabled(false) << words("focus settings set")
                                    << QByteArray(R"({"enabled":false})");
    // A command without parameters still sends an empty object. "{}" is two bytes long and
    // therefore does not count as the empty text that stands for no invocation.
    QTest::addRow("refresh") << MenuCommand::refresh() << words("focus status") << QByteArray("{}");
    QTest::addRow("breakEnd") << MenuCommand::breakEnd() << words("focus break end") << QByteArray("{}");
    QTest::addRow("askBreakMemo") << MenuCommand::askBreakMemo() << none << QByteArray();
    QTest::addRow("startNew") << MenuCommand::startNew() << none << QByteArray();
    QTest::addRow("reLogin") << MenuCommand::reLogin() << none << QByteArray();
    QTest::addRow("cancelLogin") << MenuCommand::cancelLogin() << none << QByteArray();
    QTest::addRow("quit") << MenuCommand::quit() << none << QByteArray();
}

void tst_MenuCommand::invocation()
{
    QFETCH(MenuCommand, command);
    QFETCH(QStringList, path);
    QFETCH(QByteArray, input);

    const auto invocation = command.invocation();
    // The return matters: the checks below dereference the optional, which is empty for these
    // commands.
    if (input.isEmpty()) {
        QVERIFY(!invocation);
        return;
    }
    QVERIFY(invocation);
    QCOMPARE(invocation->path, path);
    // Compact output has no spaces or line breaks, so the rows can state the input byte for byte.
    QCOMPARE(QJsonDocument(invocation->input).toJson(QJsonDocument::Compact), input);
}

void tst_MenuCommand::equality_data()
{
    QTest::addColumn<MenuCommand>("a");
    QTest::addColumn<MenuCommand>("b");
    QTest::addColumn<bool>("equal");

    QTest::addRow("same case and payload")
        << MenuCommand::finish(u"done"_s) << MenuCommand::finish(u"done"_s) << true;
    QTest::addRow("other payload") << MenuCommand::finish(u"done"_s) << MenuCommand::finish(u"stop"_s)
                                   << false;
    // Both carry 30, so comparing payloads alone would wrongly make extending equal to shortening.
    QTest::addRow("same payload, other case") << MenuCommand::extend(30) << MenuCommand::shorten(30) << false;
    // An empty memo must not make the two break commands equal, since their inputs differ by the
    // memo key.
    QTest::addRow("memo break is not a plain break")
        << MenuCommand::breakStart(u"other"_s) << MenuCommand::breakStartWithMemo(u"other"_s, QString())
        << false;
    QTest::addRow("memo differs") << MenuCommand::breakStartWithMemo(u"other"_s, u"a"_s)
                                  << MenuCommand::breakStartWithMemo(u"other"_s, u"b"_s) << false;
    QTest::addRow("payload-less cases") << MenuCommand::quit() << MenuCommand::quit() << true;
    QTest::addRow("payload-less, other case") << MenuCommand::startNew() << MenuCommand::quit() << false;
    QTest::addRow("switch") << MenuCommand::setEnabled(true) << MenuCommand::setEnabled(false) << false;
}

void tst_MenuCommand::equality()
{
    QFETCH(MenuCommand, a);
    QFETCH(MenuCommand, b);
    QFETCH(bool, equal);
    QCOMPARE(a == b, equal);
    // Comparing the other way round catches an operator that is not symmetric.
    QCOMPARE(b == a, equal);
}

QTEST_GUILESS_MAIN(tst_MenuCommand)
#include "tst_MenuCommand.moc"
