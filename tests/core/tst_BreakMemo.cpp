/*
 * Checks which memo texts BreakMemo::validate accepts, what text it hands back, and the wording of
 * the two refusals. validate_data fills a table that pairs an input with a Result, which holds
 * either the trimmed text or a Problem, and Qt Test then runs validate once per row. The rows fix
 * three rules that work together: outer spaces go, at most 200 user-perceived characters remain,
 * and control characters are refused.
 */
#include "focus/BreakMemo.h"

#include <QTest>

using namespace tavolet;
using Problem = BreakMemo::Problem;

// Lets a Result be stored in a test data column. The macro has to stand at global scope.
Q_DECLARE_METATYPE(BreakMemo::Result)

namespace {

QString times(const QString &unit, int count)
{
    return unit.repeated(count);
}

const QString syllable = QStringLiteral("가");
// One extended grapheme cluster each.
const QString thumbsUpMedium = QStringLiteral("\U0001F44D\U0001F3FD");
// Three emoji and two joiners make 8 UTF-16 units, so 200 families are 1600 units and still count
// as 200.
const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
const QString decomposedHan = QStringLiteral("\u1112\u1161\u11AB");
const QString flag = QStringLiteral("\U0001F1F0\U0001F1F7");

} // namespace

class TestBreakMemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<BreakMemo::Result>("expected");

        using R = BreakMemo::Result;
        const R tooLong = Problem::tooLong;
        const R control = Problem::controlCharacter;

        QTest::addRow("empty") << QString() << R(QString());
        QTest::addRow("only spaces") << QStringLiteral("   ") << R(QString());
        QTest::addRow("plain") << QStringLiteral("고객 전화") << R(QStringLiteral("고객 전화"));
        QTest::addRow("inner spaces kept") << QStringLiteral(" a  b ") << R(QStringLiteral("a  b"));
        QTest::addRow("Unicode spaces trimmed")
            << QStringLiteral("\u3000\u00A0메모\u2003\u202F") << R(QStringLiteral("메모"));
        // U+200B is a format character, neither a space nor a control character, so it stays.
        QTest::addRow("zero-width space is not trimmed")
            << QStringLiteral("\u200B메모") << R(QStringLiteral("\u200B메모"));
        QTest::addRow("200 syllables") << times(syllable, 200) << R(times(syllable, 200));
        QTest::addRow("201 syllables") << times(syllable, 201) << tooLong;
        // The limit applies after trimming: 204 characters go in, 200 remain.
        QTest::addRow("200 syllables in spaces") << QStringLiteral("  ") + times(syllable, 200)
                + QStringLiteral(" \u3000") << R(times(syllable, 200));
        QTest::addRow("200 emoji with modifiers")
            << times(thumbsUpMedium, 200) << R(times(thumbsUpMedium, 200));
        QTest::addRow("201 emoji with modifiers") << times(thumbsUpMedium, 201) << tooLong;
        QTest::addRow("200 joined families") << times(family, 200) << R(times(family, 200));
        QTest::addRow("200 flags") << times(flag, 200) << R(times(flag, 200));
        QTest::addRow("200 decomposed syllables")
            << times(decomposedHan, 200) << R(times(decomposedHan, 200));
        QTest::addRow("201 decomposed syllables") << times(decomposedHan, 201) << tooLong;
        QTest::addRow("line break") << QStringLiteral("a\nb") << control;
        QTest::addRow("carriage return") << QStringLiteral("a\rb") << control;
        QTest::addRow("tab") << QStringLiteral("a\tb") << control;
        QTest::addRow("delete") << QStringLiteral("a\u007Fb") << control;
        QTest::addRow("NUL") << QString(QChar(0)) << control;
        // A line break is white space too, so the control check must see the text before it is
        // trimmed.
        QTest::addRow("line break in trailing spaces") << QStringLiteral("메모 \n ") << control;
        QTest::addRow("tab in leading spaces") << QStringLiteral("\t메모") << control;
        QTest::addRow("control wins over length") << times(syllable, 300) + QStringLiteral("\n") << control;
    }

    void validate()
    {
        QFETCH(QString, text);
        QFETCH(BreakMemo::Result, expected);
        QCOMPARE(BreakMemo::validate(text), expected);
    }

    void messages()
    {
        // The texts are compared word for word; the 200 in the second must agree with the limit
        // tested above.
        QCOMPARE(BreakMemo::message(Problem::controlCharacter),
            QStringLiteral("메모에 줄바꿈이나 제어 문자는 쓸 수 없어요."));
        QCOMPARE(BreakMemo::message(Problem::tooLong), QStringLiteral("메모는 200자까지 쓸 수 있어요."));
    }
};

QTEST_GUILESS_MAIN(TestBreakMemo)
#include "tst_BreakMemo.moc"
