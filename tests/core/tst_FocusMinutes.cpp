/*
 * Pins down how a focus length in minutes is read from text, stepped up or down, and defaulted.
 * Except for messageIsShared(), each test slot is fed by the _data slot of the same name, one row
 * at a time, and makes a single comparison per row. The rows agree on a range of 30 to 600 in
 * steps of 30, with 120 as the fallback. No state is shared between slots, so they can run in any
 * order.
 */
#include "focus/FocusMinutes.h"

#include <QTest>
#include <climits>
#include <limits>

using namespace tavolet;

// Test columns are matched by meta-type, so types that Qt does not know itself are declared for
// addColumn and QFETCH.
Q_DECLARE_METATYPE(FocusMinutes::Result)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestFocusMinutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FocusMinutes::Result>("expected");

        using R = FocusMinutes::Result;
        // Typed as Result, not as the bare error, because a streamed value must have exactly the
        // type of its column.
        const R notANumber = FocusMinutesError::notANumber;
        const R notAStep = FocusMinutesError::notAStep;
        const R outOfRange = FocusMinutesError::outOfRange;

        QTest::addRow("minimum") << QStringLiteral("30") << R(30);
        QTest::addRow("maximum") << QStringLiteral("600") << R(600);
        QTest::addRow("leading zeros") << QStringLiteral("0090") << R(90);
        QTest::addRow("many leading zeros") << QStringLiteral("0000000000000000000000000120") << R(120);
        QTest::addRow("zero") << QStringLiteral("0") << outOfRange;
        QTest::addRow("29") << QStringLiteral("29") << outOfRange;
        // Range comes before step: 15 breaks both rules and is reported as outOfRange, while 45
        // breaks just the step rule.
        QTest::addRow("below range and off step") << QStringLiteral("15") << outOfRange;
        QTest::addRow("601") << QStringLiteral("601") << outOfRange;
        QTest::addRow("630") << QStringLiteral("630") << outOfRange;
        QTest::addRow("45") << QStringLiteral("45") << notAStep;
        QTest::addRow("int64 max") << QStringLiteral("9223372036854775807") << outOfRange;
        // One more than the largest qint64. A conversion that fails on overflow must still end as
        // outOfRange, not as notANumber.
        QTest::addRow("just past int64") << QStringLiteral("9223372036854775808") << outOfRange;
        QTest::addRow("far past int64") << QStringLiteral("123456789012345678901234567890") << outOfRange;
        QTest::addRow("empty") << QString() << notANumber;
        QTest::addRow("leading space") << QStringLiteral(" 60") << notANumber;
        QTest::addRow("trailing space") << QStringLiteral("60 ") << notANumber;
        QTest::addRow("plus sign") << QStringLiteral("+60") << notANumber;
        QTest::addRow("minus sign") << QStringLiteral("-30") << notANumber;
        QTest::addRow("decimal point") << QStringLiteral("1.5") << notANumber;
        // QChar::isDigit() accepts these digits too, so parse() has to compare with ASCII 0 to 9.
        QTest::addRow("full-width digits") << QStringLiteral("６０") << notANumber;
        QTest::addRow("Arabic-Indic digits") << QStringLiteral("٦٠") << notANumber;
        // This digit takes two UTF-16 units in a QString, and neither may be skipped or read as a
        // digit.
        QTest::addRow("digit outside the BMP") << QStringLiteral("6\U0001D7CE") << notANumber;
        QTest::addRow("letters") << QStringLiteral("60분") << notANumber;
        // A digit string that overflows is out of range only when it is all digits.
        QTest::addRow("overflow with a letter") << QStringLiteral("99999999999999999999x") << notANumber;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(FocusMinutes::Result, expected);
        QCOMPARE(FocusMinutes::parse(text), expected);
    }

    // The three errors stay distinct values but show one text, which names the step and both
    // limits.
    void messageIsShared()
    {
        const QString expected = QStringLiteral("30분 단위로 30~600 사이 숫자만 입력해 주세요.");
        for (const auto error :
            { FocusMinutesError::notANumber, FocusMinutesError::notAStep, FocusMinutesError::outOfRange })
            QCOMPARE(message(error), expected);
    }

    void step_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");

        QTest::addRow("30 down stays") << 30 << -30 << 30;
        QTest::addRow("600 up stays") << 600 << 30 << 600;
        QTest::addRow("570 by 60 clamps") << 570 << 60 << 600;
        QTest::addRow("plain step up") << 120 << 30 << 150;
        QTest::addRow("plain step down") << 120 << -30 << 90;
        // 45 + 30 gives 75: step() adds and clamps, but does not round to a multiple of 30.
        QTest::addRow("off-step value is kept off step") << 45 << 30 << 75;
        // The plain int sum would overflow, which is undefined in C++, so the result must be
        // bounded without computing it in int.
        QTest::addRow("extreme values do not overflow") << INT_MAX << INT_MAX << 600;
        QTest::addRow("extreme negative values") << INT_MIN << INT_MIN << 30;
    }

    void step()
    {
        QFETCH(int, minutes);
        QFETCH(int, delta);
        QFETCH(int, expected);
        QCOMPARE(FocusMinutes::step(minutes, delta), expected);
    }

    void defaultMinutes_data()
    {
        QTest::addColumn<std::optional<qint64>>("lastUsed");
        QTest::addColumn<int>("expected");

        QTest::addRow("nothing remembered") << std::optional<qint64>() << 120;
        QTest::addRow("90") << std::optional<qint64>(90) << 90;
        QTest::addRow("600") << std::optional<qint64>(600) << 600;
        // Unlike step(), this refuses an off-step value: 45 gives 120, not 30 or 60.
        QTest::addRow("off step") << std::optional<qint64>(45) << 120;
        QTest::addRow("negative") << std::optional<qint64>(-30) << 120;
        QTest::addRow("zero") << std::optional<qint64>(0) << 120;
        // Too large a value also falls back to 120 and is not clamped to 600.
        QTest::addRow("int64 max") << std::optional<qint64>(std::numeric_limits<qint64>::max()) << 120;
    }

    void defaultMinutes()
    {
        QFETCH(std::optional<qint64>, lastUsed);
        QFETCH(int, expected);
        QCOMPARE(FocusMinutes::defaultMinutes(lastUsed), expected);
    }
};

QTEST_GUILESS_MAIN(TestFocusMinutes)
#include "tst_FocusMinutes.moc"
