// The ring, its pill and panel, the popover view and the memo view, rendered offscreen; and the
// screen coordinate flip the views and controller rely on.
#include "WcagContrast.h"
#include "hud/HUDActionButton.h"
#include "hud/HUDColours.h"
#include "hud/HUDLabel.h"
#include "hud/HUDMemoView.h"
#include "hud/HUDModel.h"
#include "hud/HUDView.h"
#include "hud/RingPanelView.h"
#include "hud/RingPillView.h"
#include "hud/RingView.h"
#include "platform/Appearance.h"
#include "platform/MemoPrompt.h"
#include "platform/ScreenCoordinates.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

using namespace tavolet;

// Lets the state be a test data column, which needs a type known to Qt's meta-type system. The
// macro has to stand at global scope, hence the qualified name.
Q_DECLARE_METATYPE(tavolet::RingDisplay::State)

namespace {

// Draws onto a transparent image without the DrawWindowBackground flag, so the alpha of a pixel
// comes from what the widget itself paints. The alpha limits in the colour checks below rely on
// that.
QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

/// The colour on the stroke's centre line at `turns` of a full turn clockwise from twelve o'clock.
QColor onStroke(const QImage &ring, double turns)
{
    const double angle = turns * 2 * std::numbers::pi;
    // The ring's centre is (10, 10) and its stroke runs at radius 7. Cosine is subtracted because
    // y grows downwards, and 0.5 is taken off to turn a position into a pixel index. A quarter
    // turn gives x = 10 + 7 - 0.5 = 16.5, rounded to 17, and y = 9.5, rounded to 10.
    const QPoint p(
        int(std::lround(10 + 7 * std::sin(angle) - 0.5)), int(std::lround(10 - 7 * std::cos(angle) - 0.5)));
    return ring.pixelColor(p);
}

// The low alpha floor of 60 admits the faint track as well as solid grey. Callers that need the
// solid colour test alpha themselves.
bool isGrey(const QColor &c)
{
    return c.alpha() > 60 && std::abs(c.red() - c.blue()) < 12 && std::abs(c.red() - c.green()) < 12;
}
bool isOrange(const QColor &c)
{
    return c.alpha() > 200 && c.red() > 200 && c.green() > 120 && c.green() < 190 && c.blue() < 60;
}
bool isRed(const QColor &c)
{
    return c.alpha() > 200 && c.red() > 200 && c.green() < 100 && c.blue() < 100;
}
// Separates the coloured arc from the track and no more: a strong orange or red pixel passes too,
// so it does not identify a hue.
bool isGradient(const QColor &c)
{
    return c.alpha() > 200 && !isGrey(c) && (c.blue() > 150 || c.red() > 150);
}

RingDisplay display(RingDisplay::State state, double fraction)
{
    return { state, fraction, u"● 0:45"_qs };
}

// The first of `lines` becomes the popover's header and the rest become detail labels, so
// content(2, 6) gives one detail line and six buttons. The buttons share one harmless command,
// since the tests look at layout and callbacks only.
HUDContent content(int lines, int buttons, std::optional<QString> error = std::nullopt)
{
    HUDContent c;
    c.state = HUDContent::State::working;
    for (int i = 0; i < lines; ++i)
        c.lines << QStringLiteral("줄 %1").arg(i);
    for (int i = 0; i < buttons; ++i)
        c.buttons << HUDButton(QStringLiteral("b%1").arg(i), MenuCommand::refresh());
    c.errorLine = std::move(error);
    return c;
}

/// `top`, with its alpha, over the opaque `ground`.
QColor over(const QColor &top, const QColor &ground)
{
    // Ordinary alpha blending, channel by channel: white at alpha 0.5 over black gives 0.5. The
    // result is opaque, so it can be fed to the contrast ratio, which has no notion of alpha.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + ground.redF() * (1 - a)),
        float(top.greenF() * a + ground.greenF() * (1 - a)),
        float(top.blueF() * a + ground.blueF() * (1 - a)));
}

/// Fusion with the order of a dialog's buttons that a desktop asks for.
class DialogButtonsStyle final : public QProxyStyle
{
public:
    // The proxy takes ownership of the Fusion style it is given. A fixed base style keeps the rest
    // of the look the same for each layout tested.
    explicit DialogButtonsStyle(int layout)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
        , m_layout(layout)
    { }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returned) const override
    {
        // QDialogButtonBox asks the style for this hint to decide the order of its buttons, so
        // answering it is enough to imitate another desktop.
        if (hint == SH_DialogButtonLayout)
            return m_layout;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    int m_layout;
};

/// Whether "휴식 시작" stands left of "취소" in a memo prompt; nothing when either is missing.
std::optional<bool> submitBeforeCancel(const QWidget &prompt)
{
    const QPushButton *submit = nullptr;
    const QPushButton *cancel = nullptr;
    for (const QPushButton *button : prompt.findChildren<QPushButton *>()) {
        if (button->text() == u"휴식 시작"_qs)
            submit = button;
        else if (button->text() == u"취소"_qs)
            cancel = button;
    }
    // An empty optional equals neither true nor false in the callers' comparisons, so a renamed or
    // missing button fails the test and cannot pass as one of the two orders.
    if (!submit || !cancel)
        return std::nullopt;
    // A button's own x is relative to its parent, which may be a button box inside the prompt.
    // Mapping both to the prompt makes them comparable. The prompt must have been laid out before,
    // or the positions mean nothing.
    return submit->mapTo(&prompt, QPoint()).x() < cancel->mapTo(&prompt, QPoint()).x();
}

} // namespace

// Each test builds its own widgets and reads results from drawn pixels, geometry or the counters
// the views keep. Tests that change the application's style, font or appearance put it back
// through a scope guard, because those settings are shared by all tests in the process.
class TestRingViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ringPixelsPerState_data()
    {
        QTest::addColumn<RingDisplay::State>("state");
        QTest::addColumn<double>("fraction");
        QTest::addRow("working, a quarter left") << RingDisplay::State::working << 0.25;
        QTest::addRow("on break, half left") << RingDisplay::State::onBreak << 0.5;
        QTest::addRow("over time") << RingDisplay::State::overtime << 1.0;
        QTest::addRow("recording off") << RingDisplay::State::disabled << 1.0;
        QTest::addRow("idle") << RingDisplay::State::idle << 1.0;
    }

    void ringPixelsPerState()
    {
        QFETCH(RingDisplay::State, state);
        QFETCH(double, fraction);
        RingView ring;
        // With reduced motion on, the ring shows its final fraction at once. Otherwise the image
        // could catch an animation halfway.
        ring.apply(display(state, fraction), true);
        const QImage image = render(ring);
        switch (state) {
        case RingDisplay::State::working:
            // A fraction of 0.25 fills the ring from twelve o'clock to three. The sample at 0.12
            // lies near the middle of that arc, and 0.6 and 0.85 lie well past its end, so the
            // rounded or antialiased ends of the stroke do not matter.
            QVERIFY(isGradient(onStroke(image, 0.12))); // inside the arc
            QVERIFY(isGrey(onStroke(image, 0.6))); // past its end: the track
            QVERIFY(isGrey(onStroke(image, 0.85)));
            break;
        case RingDisplay::State::onBreak:
            QVERIFY(isOrange(onStroke(image, 0.25)));
            QVERIFY(isGrey(onStroke(image, 0.75)));
            break;
        case RingDisplay::State::overtime:
            for (double t : { 0.1, 0.4, 0.6, 0.9 })
                QVERIFY(isRed(onStroke(image, t)));
            break;
        case RingDisplay::State::disabled: {
            int drawn = 0;
            int gaps = 0;
            // 64 samples around the stroke are sorted into gaps and dashes by alpha. Asking for
            // more than 10 of each proves the ring is dashed without fixing where a dash begins. A
            // coloured sample fails at once unless it is faint.
            for (int i = 0; i < 64; ++i) {
                const QColor c = onStroke(image, i / 64.0);
                QVERIFY(c.alpha() < 70 || isGrey(c));
                (c.alpha() < 70 ? gaps : drawn) += 1;
            }
            QVERIFY(drawn > 10 && gaps > 10); // dashes
            break;
        }
        default:
            for (int i = 0; i < 16; ++i) {
                const QColor c = onStroke(image, i / 16.0);
                QVERIFY(isGrey(c));
                QVERIFY(c.alpha() > 200); // the solid idle colour, not the faint track
            }
        }
    }

    // Motion depends on what changed since the last apply: the first display and a change of state
    // jump, while a new fraction within the same state glides. Reduced motion turns off both the
    // glide and the pulse.
    void whatAnimatesAndWhatJumps()
    {
        RingView ring;
        ring.apply(display(RingDisplay::State::working, 0.8), false);
        QVERIFY(!ring.isAnimatingFraction()); // the first display is drawn at once
        QCOMPARE(ring.shownFraction(), 0.8);

        ring.apply(display(RingDisplay::State::working, 0.6), false);
        QVERIFY(ring.isAnimatingFraction());
        QTRY_VERIFY_WITH_TIMEOUT(!ring.isAnimatingFraction(), 3000);
        QCOMPARE(ring.shownFraction(), 0.6);

        ring.apply(display(RingDisplay::State::onBreak, 0.5), false); // another state jumps
        QVERIFY(!ring.isAnimatingFraction());
        QCOMPARE(ring.shownFraction(), 0.5);
        QVERIFY(ring.isPulsing());

        ring.apply(display(RingDisplay::State::onBreak, 0.5), true); // reduce motion switched on
        QVERIFY(!ring.isPulsing());
        ring.apply(display(RingDisplay::State::onBreak, 0.3), true);
        QVERIFY(!ring.isAnimatingFraction());
        // Repeats the display applied just before and changes the motion flag alone. The pulse has
        // to come back, so apply cannot skip its work merely because the display is equal.
        ring.apply(display(RingDisplay::State::onBreak, 0.3), false);
        QVERIFY(ring.isPulsing());
    }

    void repaintsOnlyWhenTheDrawingChanges()
    {
        RingView ring;
        ring.resize(20, 20);
        ring.show();
        ring.apply(display(RingDisplay::State::working, 0.75), false);
        QTRY_VERIFY(ring.repaints() > 0);
        // The first paint may be followed by others while the window settles. The counter is read
        // after a short pause so that those paints belong to the baseline.
        QTest::qWait(50);
        const int painted = ring.repaints();

        // An equal display must cost nothing. The second call then moves the fraction by 1/3600
        // and also changes the text; on a circle of radius 7, about 44 pixels round, that is some
        // 0.012 of a pixel.
        ring.apply(display(RingDisplay::State::working, 0.75), false);
        // One second of a 60-minute session: far less than a pixel, so no frames at all.
        ring.apply({ RingDisplay::State::working, 0.75 - 1.0 / 3600, u"● 0:44"_qs }, false);
        QVERIFY(!ring.isAnimatingFraction());
        QTest::qWait(50);
        QCOMPARE(ring.repaints(), painted);
    }

    void pillLaysOutOnlyWhenItsWidthChanges()
    {
        RingPanelView panel;
        panel.resize(88, 42);
        const RingDisplay ring = display(RingDisplay::State::working, 0.8);
        // The returned value tells whether the pill appeared or went away, which is when the panel
        // needs another size. Changes of text or tone return false.
        QVERIFY(panel.apply(ring, RingPill { u"25분 · 83%"_qs, RingPill::Tone::working }, true));
        const int layouts = panel.layouts();
        const double width = panel.pillView()->textWidth();

        QVERIFY(!panel.apply(ring, RingPill { u"24분 · 80%"_qs, RingPill::Tone::working }, true));
        // Whether the new text has another width depends on the font, so the expected number of
        // layouts is taken from the measured widths: none when they are equal, one when they
        // differ.
        QCOMPARE(panel.layouts() - layouts, panel.pillView()->textWidth() == width ? 0 : 1);
        const int afterText = panel.layouts();
        const QRect pillFrame = panel.pillView()->geometry();
        QVERIFY(!panel.apply(ring, RingPill { u"24분 · 80%"_qs, RingPill::Tone::overtime }, true));
        QCOMPARE(panel.layouts(), afterText); // a new tone only recolours
        QCOMPARE(panel.pillView()->geometry(), pillFrame);

        QVERIFY(panel.apply(ring, std::nullopt, true)); // hiding the pill resizes the panel
        QVERIFY(!panel.pillShown());
    }

    void pressesAreTakenOnTheRingAndPillOnly()
    {
        RingPanelView panel;
        panel.resize(88, 42);
        panel.apply(display(RingDisplay::State::working, 0.8),
            RingPill { u"25분 · 83%"_qs, RingPill::Tone::working }, true);
        QVERIFY(!panel.hits(QPointF(1, 1))); // the transparent corner
        QVERIFY(panel.hits(QPointF(44, 10))); // the ring's centre
        QVERIFY(panel.hits(QPointF(44, 33))); // the pill
        // The region and hits() answer the same question in two forms and have to agree, so the
        // same corner and pill points are put to both.
        QVERIFY(!panel.hitRegion().contains(QPoint(1, 1)));
        QVERIFY(panel.hitRegion().contains(QPoint(44, 33)));

        int clicks = 0;
        panel.onClick = [&] { ++clicks; };
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(clicks, 0);
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(44, 10));
        QCOMPARE(clicks, 1);

        // While a press is tracked the pill neither appears nor goes away.
        QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(44, 10));
        // The pill should go, but the press holds it in place so that the panel does not change
        // size under the pointer. After the release the same arguments return true: the change was
        // put off, and the next apply carries it out.
        QVERIFY(!panel.apply(display(RingDisplay::State::idle, 1), std::nullopt, true));
        QVERIFY(panel.pillShown());
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(44, 10));
        QVERIFY(panel.apply(display(RingDisplay::State::idle, 1), std::nullopt, true));
    }

    void popoverRowsAreRebuiltOnlyWhenTheirCountChanges()
    {
        HUDView view;
        view.apply(content(2, 6));
        QCOMPARE(view.detailLabels().size(), 1);
        QCOMPARE(view.detailRebuilds(), 1);
        QCOMPARE(view.buttons().size(), 6);
        // Six buttons of 42 pixels take 252, which leaves room for the gaps within the 276 that a
        // lone button gets below.
        QCOMPARE(view.buttons().first()->width(), 42);
        const int withButtons = view.fittingHeight();

        view.apply(content(3, 6));
        QCOMPARE(view.detailRebuilds(), 2);
        const QList<HUDLabel *> labels = view.detailLabels();
        HUDContent changed = content(3, 6);
        changed.lines[2] = u"바뀐 줄"_qs;
        view.apply(changed);
        QCOMPARE(view.detailRebuilds(), 2);
        // Compares pointers, not texts: the same label objects have to survive a change of
        // wording, with only their text and tooltip updated.
        QCOMPARE(view.detailLabels(), labels);
        QCOMPARE(labels[1]->fullText(), u"바뀐 줄"_qs);
        QCOMPARE(labels[1]->toolTip(), u"바뀐 줄"_qs);

        view.apply(content(2, 1));
        QCOMPARE(view.buttons().first()->width(), 276);
        // Has as many lines as the content measured for `withButtons`, so the drop in height comes
        // from the missing button row.
        view.apply(content(2, 0));
        QVERIFY(!view.buttonRowShown());
        QVERIFY(view.fittingHeight() < withButtons);
    }

    void errorLineIsOneLineBeforeTheButtonsAndDismissedByAClick()
    {
        HUDView view;
        int dismissed = 0;
        int pressed = 0;
        view.onDismissError = [&] { ++dismissed; };
        view.onButton = [&](const HUDButton &) { ++pressed; };
        view.apply(content(2, 2, u"연장하지\n  못했어요.\t다시"_qs));
        QVERIFY(view.errorShown());
        // Each run of whitespace, line breaks and tabs included, becomes one space, and the
        // warning sign and cross are added around the text. The tooltip keeps the message with its
        // original line breaks.
        QCOMPARE(view.errorLabel()->fullText(), u"\u26A0\uFE0E 연장하지 못했어요. 다시  \u2715"_qs);
        QVERIFY(view.errorLabel()->toolTip().startsWith(u"연장하지\n  못했어요."_qs));
        auto *stack = qobject_cast<QVBoxLayout *>(view.layout());
        QCOMPARE(stack->indexOf(view.errorLabel()), 2); // header, one detail, then the error
        // The error line reports through its own callback; the button callback has to stay silent.
        QTest::mouseClick(view.errorLabel(), Qt::LeftButton);
        QCOMPARE(dismissed, 1);
        QCOMPARE(pressed, 0);
        view.apply(content(2, 2));
        QVERIFY(!view.errorShown());
    }

    void armedAndProminentButtonsAreBlue()
    {
        HUDView view;
        HUDContent working = HUDModel::content(std::nullopt, std::nullopt, {}, AuthState::Phase::signedIn);
        working.buttons = { HUDButton(u"회의"_qs, MenuCommand::refresh()),
            HUDButton(u"완료"_qs, MenuCommand::finish(u"done"_qs), {}, true, true, true) };
        view.apply(working);
        QCOMPARE(view.buttons()[0]->background(), HUDColours::buttonPlain);
        QCOMPARE(view.buttons()[1]->background(), HUDColours::accent);
        // Prominence is cleared as the armed flag is set, so the accent colour in the second round
        // can come from being armed alone.
        working.buttons[1].isProminent = false;
        working.buttons[1].isArmed = true;
        working.buttons[1].title = u"확인?"_qs;
        view.apply(working);
        QCOMPARE(view.buttons()[1]->text(), u"확인?"_qs);
        QCOMPARE(view.buttons()[1]->background(), HUDColours::accent);
    }

    void memoViewChecksBeforeSubmitting()
    {
        QStringList submitted;
        int cancelled = 0;
        HUDMemoView memo([&](const QString &m) { submitted << m; }, [&] { ++cancelled; });
        // One character over the limit of 200. The submit is refused with a problem text and the
        // callback does not run; the view stays usable, as the next submit shows.
        memo.field()->setText(QString(201, QLatin1Char('x')));
        memo.submit();
        QCOMPARE(memo.problem(), std::optional<QString>(u"메모는 200자까지 쓸 수 있어요."_qs));
        QVERIFY(submitted.isEmpty());
        memo.field()->clear();
        memo.submit();
        QCOMPARE(submitted, QStringList { QString() }); // an empty memo is fine
        memo.cancel();
        QCOMPARE(cancelled, 1);
    }

    // The expected side of the submit button for each platform's convention: left of cancel for
    // KDE and Windows, right of it for GNOME and macOS.
    void memoPromptsOrderTheirButtonsAsTheDesktopDoes_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("submitFirst");
        QTest::addRow("KDE") << int(QDialogButtonBox::KdeLayout) << true;
        QTest::addRow("Windows") << int(QDialogButtonBox::WinLayout) << true;
        QTest::addRow("GNOME") << int(QDialogButtonBox::GnomeLayout) << false;
        QTest::addRow("macOS") << int(QDialogButtonBox::MacLayout) << false;
    }

    // The popover's prompt and the menu's agree, in the order of the desktop they run on.
    void memoPromptsOrderTheirButtonsAsTheDesktopDoes()
    {
        QFETCH(int, layout);
        QFETCH(bool, submitFirst);
        // The name is kept, not the pointer, because setStyle deletes the style it replaces. The
        // guard builds a new one from the name, also when a failed check leaves the function
        // early.
        const QString style = QApplication::style()->name();
        QApplication::setStyle(new DialogButtonsStyle(layout));
        const auto restore = qScopeGuard([&] { QApplication::setStyle(style); });

        HUDMemoView popovers([](const QString &) {}, [] {});
        popovers.resize(320, 150);
        popovers.show();
        // The buttons get their final positions when the window is laid out and shown, so the
        // order is read only after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(&popovers));
        QCOMPARE(submitBeforeCancel(popovers), std::optional<bool>(submitFirst));

        std::optional<bool> menus;
        QTimer script;
        // MemoPrompt::ask does not return until its dialog is closed, so the check has to run from
        // a timer inside the dialog's event loop. Each tick looks for a visible dialog and returns
        // if there is none yet. Once found, its button order is recorded, and reject() lets ask
        // return an empty optional.
        connect(&script, &QTimer::timeout, this, [&] {
            QDialog *dialog = nullptr;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible() && qobject_cast<QDialog *>(window))
                    dialog = qobject_cast<QDialog *>(window);
            if (!dialog)
                return;
            menus = submitBeforeCancel(*dialog);
            dialog->reject();
        });
        script.start(10);
        QCOMPARE(MemoPrompt::ask(), std::optional<QString>());
        QCOMPARE(menus, std::optional<bool>(submitFirst));
    }

    void detailLineIsReadableOnLightAndDarkDesktops_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    // The popover is translucent: on a light desktop a light window shows through it, on a dark
    // one a dark window. Its 12-pixel detail lines need 4.5 : 1 on either.
    void detailLineIsReadableOnLightAndDarkDesktops()
    {
        QFETCH(bool, dark);
        // Measured as in a screenshot: the strokes as drawn, in the Hangul font installed with the
        // application. Thin 12-pixel strokes never reach the full ink colour.
        const int font
            = QFontDatabase::addApplicationFont(u"/usr/share/fonts/truetype/nanum/NanumGothic.ttf"_qs);
        // Leaves before the font or appearance is touched, so there is nothing to restore at this
        // point.
        if (font < 0)
            QSKIP("fonts-nanum is not installed (scripts/bootstrap installs it)");
        const QFont appFont = QApplication::font();
        QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(font).constFirst()));
        // Set before the view is built, so that the view is created with the colours of the
        // desktop under test.
        Appearance::apply(dark);
        const auto restore = qScopeGuard([&] {
            Appearance::apply(false);
            QApplication::setFont(appFont);
        });
        HUDView view;
        HUDContent shown = content(2, 2);
        shown.lines[1] = u"47분 남음 · 78%"_qs;
        view.apply(shown);
        view.resize(view.width(), view.fittingHeight());
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        // Black or white stands for the window behind the popover, the extreme case for each kind
        // of desktop.
        image.fill(dark ? Qt::black : Qt::white);
        view.render(&image, {}, {}, QWidget::DrawChildren);

        const HUDLabel *detail = view.detailLabels().value(0);
        QVERIFY(detail);
        QCOMPARE(detail->font().pixelSize(), 12);
        const QRect line = detail->geometry();
        // Right of the short text: the popover's own ground, with the desktop showing through.
        const QColor ground = image.pixelColor(line.right() - 2, line.center().y());
        // The ink may be translucent, so it is first blended over the measured ground. This judges
        // the chosen colour; `drawn` judges what is left of it after antialiasing, as the highest
        // contrast of any pixel within the label.
        const double nominal = WcagContrast::ratio(over(detail->palette().color(QPalette::WindowText), ground), ground);
        double drawn = 0;
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = line.left(); x <= line.right(); ++x)
                drawn = std::max(drawn, WcagContrast::ratio(image.pixelColor(x, y), ground));
        QVERIFY2(nominal >= 4.5, qPrintable(QStringLiteral("%1 : 1").arg(nominal, 0, 'f', 2)));
        QVERIFY2(drawn >= 4.5, qPrintable(QStringLiteral("%1 : 1 as drawn").arg(drawn, 0, 'f', 2)));
    }

    void ringIsAButtonForScreenReaders()
    {
        RingView ring;
        int clicks = 0;
        ring.onClick = [&] { ++clicks; };
        ring.setAccessibilityText(u"47분 남음"_qs);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&ring);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        // The name stays fixed while the changing text is exposed as the value, so a screen reader
        // can tell what the control is from how much time is left.
        QCOMPARE(accessible->text(QAccessible::Name), u"집중 링"_qs);
        QCOMPARE(accessible->text(QAccessible::Value), u"47분 남음"_qs);
        QVERIFY(accessible->actionInterface());
        // The accessible press has to reach the same onClick handler that a mouse click uses.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks, 1);
    }

    // Qt's y grows downwards and the core's upwards, so a rectangle's core y is pivot - (y +
    // height), while x and size stay as they are. The rows give 800 - (0 + 20) = 780, 800 - (758 +
    // 42) = 0, 800 - (-300 + 40) = 1060 and 1400 - (200 + 10) = 1190.
    void screenCoordinatesRoundTrip_data()
    {
        QTest::addColumn<QRectF>("qt");
        QTest::addColumn<double>("pivot");
        QTest::addColumn<QRectF>("core"); // x, y(up), w, h
        QTest::addRow("top-left corner") << QRectF(0, 0, 20, 20) << 800.0 << QRectF(0, 780, 20, 20);
        QTest::addRow("bottom of the screen") << QRectF(100, 758, 88, 42) << 800.0 << QRectF(100, 0, 88, 42);
        QTest::addRow("screen above the first")
            << QRectF(10, -300, 30, 40) << 800.0 << QRectF(10, 1060, 30, 40);
        QTest::addRow("first screen below y 0")
            << QRectF(5, 200, 10, 10) << 1400.0 << QRectF(5, 1190, 10, 10);
    }

    void screenCoordinatesRoundTrip()
    {
        QFETCH(QRectF, qt);
        QFETCH(double, pivot);
        QFETCH(QRectF, core);
        const CGRect converted = ScreenCoordinates::toCore(qt, pivot);
        QCOMPARE(converted, (CGRect { core.x(), core.y(), core.width(), core.height() }));
        QCOMPARE(ScreenCoordinates::toQt(converted, pivot), qt);
        // A point has no height to subtract, so its y is simply pivot - y. Qt's top-left corner
        // therefore lands on the converted rectangle's maximum y: in the first row 800, which is
        // 780 + 20.
        const CGPoint corner = ScreenCoordinates::toCore(qt.topLeft(), pivot);
        QCOMPARE(corner, (CGPoint { converted.minX(), converted.maxY() }));
        QCOMPARE(ScreenCoordinates::toQt(corner, pivot), qt.topLeft());
    }
};

// Supplies main() with an application object and runs the slots. The .moc file is included below
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestRingViews)
#include "tst_RingViews.moc"
