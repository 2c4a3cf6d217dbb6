/*
 * Checks how CLIError makes one error out of what a command-line tool printed and its exit code.
 * The first table covers lastJSONObject, which finds the last JSON object in mixed output; the
 * second covers fromOutput, which prefers an object on stderr, then one on stdout, then quoted
 * plain text, then the bare exit code. Both tables feed raw bytes, because the output may not be
 * valid UTF-8.
 */
#include "cli/CLIError.h"

#include <QJsonDocument>
#include <QTest>

using namespace tavolet;
using namespace Qt::StringLiterals;

namespace tavolet {
// QCOMPARE finds this overload through the namespace of CLIError and frees the result with
// delete[], which is why the text is copied with qstrdup. Absent fields print as "-".
char *toString(const CLIError &error)
{
    // The arg call with several strings replaces all markers in one pass, so a "%1" inside the
    // message is left alone.
    const QString text = u"CLIError(%1, \"%2\", %3)"_s.arg(error.apiCode.value_or(u"-"_s), error.message,
        error.status ? QString::number(*error.status) : u"-"_s);
    return qstrdup(text.toUtf8().constData());
}
} // namespace tavolet

class tst_CLIError : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lastJSONObject_data();
    void lastJSONObject();
    void fromOutput_data();
    void fromOutput();
};

void tst_CLIError::lastJSONObject_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected"); // compact JSON of the object, empty when absent

    QTest::addRow("whole text") << "{\"a\":1}"_ba
                                << "{\"a\":1}"_ba;
    // No single line here is an object, so the text has to be parsed as a whole before it is
    // searched by line.
    QTest::addRow("whole text spread over lines") << "{\n  \"a\": 1,\n  \"b\": [1,\n 2]\n}\n"_ba
                                                  << "{\"a\":1,\"b\":[1,2]}"_ba;
    // The object inside the array is not dug out.
    QTest::addRow("array is no object") << "[{\"a\":1}]"_ba << QByteArray();
    QTest::addRow("plain text") << "bad flag\n"_ba << QByteArray();
    QTest::addRow("empty") << QByteArray() << QByteArray();

    // In UTF-8, NEL takes two bytes and LS and PS three, so a split on single ASCII bytes would
    // miss them.
    const QList<std::pair<const char *, QByteArray>> breaks = {
        { "LF", "\n"_ba },
        { "VT", "\v"_ba },
        { "FF", "\f"_ba },
        { "CR", "\r"_ba },
        { "NEL", u"\u0085"_s.toUtf8() },
        { "LS", u"\u2028"_s.toUtf8() },
        { "PS", u"\u2029"_s.toUtf8() },
    };
    for (const auto &[name, lineBreak] : breaks) {
        QTest::addRow("progress, %s, object", name)
            << "step 1" + lineBreak + "{\"a\":1}" + lineBreak << "{\"a\":1}"_ba;
    }

    QTest::addRow("last of several objects wins") << "{\"a\":1}\n{\"a\":2}\n"_ba
                                                  << "{\"a\":2}"_ba;
    QTest::addRow("text after the object") << "{\"a\":1}\ndone\n"_ba
                                           << "{\"a\":1}"_ba;
    QTest::addRow("spaces and tabs before the brace") << "x\n \t {\"a\":1}\n"_ba
                                                      << "{\"a\":1}"_ba;
    // The last line starts like an object but does not parse, so the search goes on to the line
    // before it.
    QTest::addRow("broken last object falls back") << "{\"a\":1}\n{\"a\":\n"_ba
                                                   << "{\"a\":1}"_ba;
    QTest::addRow("array line skipped") << "{\"a\":1}\n[2]\n"_ba
                                        << "{\"a\":1}"_ba;
    // The cut-off sequence \xc3 becomes one U+FFFD and the quote after it survives, so the line
    // still parses.
    QTest::addRow("invalid UTF-8 around the object")
        << "\xff\xfe oops\n{\"a\":\"\xc3\"}\n"_ba << u"{\"a\":\"\uFFFD\"}"_s.toUtf8();
}

void tst_CLIError::lastJSONObject()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);

    const std::optional<QJsonObject> object = CLIError::lastJSONObject(bytes);
    // An empty object would print as "{}", so empty bytes can stand for "no object" without
    // confusion.
    const QByteArray actual = object ? QJsonDocument(*object).toJson(QJsonDocument::Compact) : QByteArray();
    QCOMPARE(actual, expected);
}

void tst_CLIError::fromOutput_data()
{
    QTest::addColumn<QByteArray>("standardOutput");
    QTest::addColumn<QByteArray>("standardError");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<CLIError>("expected");

    // Ends inside the open bracket: each row adds the exit code, the closing bracket and, if there
    // is any, the quoted text.
    const QString prefix = u"dovrik CLI가 실패했어요(종료 코드 "_s;

    QTest::addRow("code, error and status on the last stderr line")
        << QByteArray()
        << "loading\n{\"apiCode\":\"FOCUS_NO_ACTIVE_BREAK\",\"error\":\"휴식 중이 아니에요.\",\"status\":409}\n"_ba
        << 1 << CLIError { u"FOCUS_NO_ACTIVE_BREAK"_s, u"휴식 중이 아니에요."_s, 409 };
    // A code alone is enough for the object to be used; the generic text then fills the message.
    QTest::addRow("code without text")
        << QByteArray() << "{\"apiCode\":\"AUTH_REQUIRED\"}"_ba << 1
        << CLIError { u"AUTH_REQUIRED"_s, u"요청을 처리하지 못했어요."_s, std::nullopt };
    QTest::addRow("error wins over message")
        << QByteArray() << "{\"error\":\"from error\",\"message\":\"from message\"}"_ba << 1
        << CLIError { std::nullopt, u"from error"_s, std::nullopt };
    // An "error" that is not a string is passed over, not turned into text.
    QTest::addRow("message when error is not text")
        << QByteArray() << "{\"error\":{\"x\":1},\"message\":\"from message\",\"status\":401}"_ba << 1
        << CLIError { std::nullopt, u"from message"_s, 401 };
    QTest::addRow("numeric code counts as absent") << QByteArray() << "{\"apiCode\":42,\"error\":\"oops\"}"_ba
                                                   << 1 << CLIError { std::nullopt, u"oops"_s, std::nullopt };
    QTest::addRow("status that is not a number")
        << QByteArray() << "{\"error\":\"oops\",\"status\":\"409\"}"_ba << 1
        << CLIError { std::nullopt, u"oops"_s, std::nullopt };
    // Truncated, not rounded: 409.7 gives 409, not 410.
    QTest::addRow("fractional status truncated") << QByteArray() << "{\"error\":\"oops\",\"status\":409.7}"_ba
                                                 << 1 << CLIError { std::nullopt, u"oops"_s, 409 };
    // Converting a double that the integer type cannot hold is undefined in C++, so the range must
    // be checked before the conversion.
    QTest::addRow("status beyond any integer") << QByteArray() << "{\"error\":\"oops\",\"status\":1e300}"_ba
                                               << 1 << CLIError { std::nullopt, u"oops"_s, std::nullopt };
    // An empty or blank text explains nothing: it is treated as no text at all.
    QTest::addRow("empty error alone falls back to the exit status")
        << QByteArray() << "{\"error\":\"\"}\n"_ba << 1
        << CLIError { std::nullopt, prefix + u"1): {\"error\":\"\"}"_s, std::nullopt };
    QTest::addRow("empty error with a code gets the generic text")
        << QByteArray() << "{\"apiCode\":\"INTERNAL_ERROR\",\"error\":\"\",\"status\":500}"_ba << 1
        << CLIError { u"INTERNAL_ERROR"_s, u"요청을 처리하지 못했어요."_s, 500 };
    // The doubled backslashes put JSON escapes in the input. The text is blank once they are
    // decoded, so the check has to come after parsing.
    QTest::addRow("blank error gives way to the message")
        << QByteArray() << "{\"error\":\" \\n\\t\",\"message\":\"from message\"}"_ba << 1
        << CLIError { std::nullopt, u"from message"_s, std::nullopt };
    // The stderr object is dropped as a whole: its status 400 does not carry over to the error
    // taken from stdout.
    QTest::addRow("empty stderr error gives way to the stdout object")
        << "{\"error\":\"from stdout\"}"_ba
        << "{\"error\":\"\",\"status\":400}"_ba << 1
        << CLIError { std::nullopt, u"from stdout"_s, std::nullopt };
    // The message shows the exit code 4, not the 500 from the object, which is merely quoted.
    QTest::addRow("status alone is ignored")
        << QByteArray() << "{\"status\":500}"_ba << 4
        << CLIError { std::nullopt, prefix + u"4): {\"status\":500}"_s, std::nullopt };
    QTest::addRow("stdout object beats stderr text")
        << "{\"apiCode\":\"FOCUS_DISABLED\",\"message\":\"꺼져 있어요.\"}\n"_ba
        << "panic: something\n"_ba << 1 << CLIError { u"FOCUS_DISABLED"_s, u"꺼져 있어요."_s, std::nullopt };
    QTest::addRow("stderr object beats stdout object")
        << "{\"error\":\"from stdout\"}"_ba
        << "{\"error\":\"from stderr\"}"_ba << 1 << CLIError { std::nullopt, u"from stderr"_s, std::nullopt };
    QTest::addRow("empty stderr object falls through to stdout")
        << "{\"error\":\"from stdout\"}"_ba
        << "{\"status\":500}"_ba << 1 << CLIError { std::nullopt, u"from stdout"_s, std::nullopt };
    QTest::addRow("stderr text quoted")
        << "ignored"_ba
        << "  bad flag\n"_ba << 2 << CLIError { std::nullopt, prefix + u"2): bad flag"_s, std::nullopt };
    // Stderr counts as blank after trimming, so stdout is quoted, trimmed as well.
    QTest::addRow("blank stderr, stdout quoted")
        << "\n usage: dovrik \n"_ba
        << " \t\r\n"_ba << 64 << CLIError { std::nullopt, prefix + u"64): usage: dovrik"_s, std::nullopt };
    // With nothing to quote, the colon is left out too.
    QTest::addRow("nothing printed") << QByteArray() << QByteArray() << 1
                                     << CLIError { std::nullopt, prefix + u"1)"_s, std::nullopt };
    QTest::addRow("negative status") << QByteArray() << QByteArray() << -1
                                     << CLIError { std::nullopt, prefix + u"-1)"_s, std::nullopt };
    QTest::addRow("invalid UTF-8 text")
        << QByteArray() << "bad \xff byte"_ba << 1
        << CLIError { std::nullopt, prefix + u"1): bad \uFFFD byte"_s, std::nullopt };

    const QByteArray longText(500, 'x');
    // The limit covers the quoted text alone, not the prefix, and no ellipsis marks the cut.
    QTest::addRow("long text cut to 200 characters")
        << QByteArray() << longText << 1
        << CLIError { std::nullopt, prefix + u"1): "_s + QString(200, u'x'), std::nullopt };
    // Each "e" with a combining acute accent is one character of two UTF-16 units.
    QTest::addRow("cut counts user-perceived characters")
        << QByteArray() << u"e\u0301"_s.repeated(300).toUtf8() << 1
        << CLIError { std::nullopt, prefix + u"1): "_s + u"e\u0301"_s.repeated(200), std::nullopt };
}

void tst_CLIError::fromOutput()
{
    QFETCH(QByteArray, standardOutput);
    QFETCH(QByteArray, standardError);
    QFETCH(int, exitCode);
    QFETCH(CLIError, expected);

    QCOMPARE(CLIError::fromOutput(standardOutput, standardError, exitCode), expected);
}

QTEST_GUILESS_MAIN(tst_CLIError)
#include "tst_CLIError.moc"
