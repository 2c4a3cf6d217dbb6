// Tavolet in a Wayland session of sway or GNOME Shell with two outputs (tests/support/wayland-session),
// started from its desktop entry as a login would, so it picks Xwayland itself; against dovrik-local.
// A person types in a Wayland-native terminal on the first output: the ring, its popover and the
// break cards float above it without taking the focus, and the today window opens on the output of
// the click that asked for it. Checked with what the compositor says (its window list, its focus,
// its screenshots) and, for override-redirect windows sway does not list, Xwayland's geometry.
// The checks run in order in one session; each leaves Tavolet as the next one expects it.
#include "../e2e/LocalService.h"
#include "WaylandDesktop.h"
#include "hud/HUDController.h"
#include "platform/Defaults.h"
#include "today/TodayWindowController.h"

#include <QCoreApplication>
#include <QTest>

using namespace tavolet;
using namespace tavolet::test;

namespace {

const QString ringTitle = u"Tavolet ring"_qs;
const QString popoverTitle = u"Tavolet popover"_qs;
const QString cardTitle = u"Tavolet break card"_qs;
const QString overlayTitle = u"Tavolet overlay"_qs;

QString at(QRect r)
{
    return u"%1,%2 %3x%4"_qs.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

/// Pixels of the ring's coloured arc (the terminal is grey, the panels are dark grey or black).
int colouredPixels(const QImage &image, QRect area)
{
    int coloured = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.rect().contains(x, y) && image.pixelColor(x, y).saturation() > 120)
                ++coloured;
        }
    }
    return coloured;
}

bool isDark(const QColor &c)
{
    return c.red() < 40 && c.green() < 40 && c.blue() < 40;
}

} // namespace

class TestTavoletUnderWayland : public QObject
{
    Q_OBJECT

    WaylandDesktop m_desktop;
    LocalService m_service { QDir(m_desktop.scratch()).filePath(u"dovrik.db"_qs) };
    QString m_entry;
    QList<QRect> m_outputs;
    QStringList m_problems; // of the check under way: all of them are reported, not just the first

    QString log() const { return QDir(m_desktop.scratch()).filePath(u"tavolet.log"_qs); }

    bool service(const QString &words, const QString &input = u"{}"_qs)
    {
        return m_service.run(words.split(u' ') + QStringList { u"--json-data"_qs, input });
    }

    std::optional<XWindow> shown(const QString &title)
    {
        const QList<XWindow> found = m_desktop.xWindows(title);
        return found.isEmpty() ? std::nullopt : std::optional(found.first());
    }

    QString where(const std::optional<XWindow> &w)
    {
        return w ? u"%1 on output %2"_qs.arg(at(w->frame)).arg(m_desktop.outputAt(w->frame.center()))
                 : u"nowhere"_qs;
    }

    /// The point a person clicks to open the popover: the ring itself, above its pill.
    static QPoint ringPoint(const XWindow &ring)
    {
        return { ring.frame.center().x() + 1, ring.frame.top() + 10 };
    }

    /// Waits up to `timeout` ms for `condition`; notes `problem` (made when it is needed) if it never holds.
    bool expect(
        const std::function<bool()> &condition, const std::function<QString()> &problem, int timeout = 20000)
    {
        if (QTest::qWaitFor(condition, timeout))
            return true;
        m_problems << problem();
        return false;
    }

    /// Fails with everything noted since the last report.
    void report()
    {
        const QString problems = std::exchange(m_problems, {}).join(u"\n  "_qs);
        QVERIFY2(problems.isEmpty(),
            qPrintable(u"\n  "_qs + problems
                + u"\n  Tavolet's X windows: %1\n  the compositor's windows: %2"_qs.arg(
                    m_desktop.describeTavoletWindows(), m_desktop.describeWindows())));
    }

    /// Notes a problem unless the terminal has the focus and never lost it since the last check.
    void focusStayedWithTheTerminal(const QString &when)
    {
        const QString taken = m_desktop.focusTakenFromTerminal();
        if (!taken.isEmpty())
            m_problems << u"%1: the focus went to %2"_qs.arg(when, taken);
        if (!m_desktop.terminalFocused()) {
            const std::optional<DesktopWindow> focused = m_desktop.focused();
            m_problems << u"%1: the focus is on %2, not on the terminal"_qs.arg(
                when, focused ? focused->describe() : u"nothing"_qs);
        }
    }

    /// The open popover's frame once it stands beside the ring (on the side with room), at its
    /// height, on `output` (sway maps it centred first, then moves it where it is asked to be).
    QRect popoverBeside(const XWindow &ring, int output)
    {
        const auto beside = [&](QRect popover) {
            const auto near = [](int gap) { return gap >= -8 && gap <= 40; };
            return (near(ring.frame.left() - popover.right()) || near(popover.left() - ring.frame.right()))
                && popover.top() < ring.frame.bottom() && popover.bottom() > ring.frame.top()
                && m_outputs.at(output).contains(popover);
        };
        expect([&] { return shown(popoverTitle) && beside(shown(popoverTitle)->frame); },
            [&] {
                return u"popover at %1, expected beside the ring at %2 on output %3"_qs
                    .arg(where(shown(popoverTitle)), at(ring.frame))
                    .arg(output);
            });
        return shown(popoverTitle) ? shown(popoverTitle)->frame : QRect();
    }

    /// Closes a popover the check before left open (a click on the ring toggles it).
    bool closePopoverLeftOpen()
    {
        return !shown(popoverTitle)
            || (m_desktop.click(ringPoint(*shown(ringTitle)))
                && QTest::qWaitFor([&] { return !shown(popoverTitle); }, 20000));
    }

    /// The open popover holds the focus: Escape and a click in a Wayland window reach an X11
    /// program only that way. Its own taking of the focus is forgiven in the next check.
    void popoverHoldsTheFocus(const QString &when)
    {
        expect(
            [&] {
                const std::optional<DesktopWindow> focused = m_desktop.focused();
                return focused && focused->title == popoverTitle;
            },
            [&] {
                const std::optional<DesktopWindow> focused = m_desktop.focused();
                return u"%1: the focus is on %2, not on the popover"_qs.arg(
                    when, focused ? focused->describe() : u"nothing"_qs);
            });
        m_desktop.focusChanges();
    }

    /// The pixels of `area` once they stand still (a window that fades in, springs open).
    QImage atRest(QRect area)
    {
        QImage before;
        QImage now = m_desktop.screenshot().copy(area);
        if (!QTest::qWaitFor(
                [&] { return (before = std::exchange(now, m_desktop.screenshot().copy(area))) == now; },
                10000))
            qWarning("%s kept changing", qPrintable(at(area)));
        return now;
    }

    bool launch()
    {
        QString error;
        if (!WaylandDesktop::launch(m_entry, log(), &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        return QTest::qWaitFor([&] { return shown(ringTitle).has_value(); }, 60000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString unavailable = WaylandDesktop::unavailable();
        QVERIFY2(unavailable.isEmpty(), qPrintable(unavailable));
        QVERIFY2(QFile::exists(LocalService::binary()), "dovrik-local is built with the tests");
        const QString problem = m_desktop.prepare();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        m_outputs = m_desktop.outputs();
        QCOMPARE(m_outputs, (QList<QRect> { QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 800) }));

        QVERIFY(service(u"admin seed"_qs));
        QVERIFY(service(
            u"focus start"_qs, uR"({"plannedMinutes":60,"items":[{"text":"배포 체크리스트 정리"}]})"_qs));
        QVERIFY(service(u"admin clock advance"_qs, uR"({"minutes":12})"_qs));
        // The entry a login starts Tavolet from, written by the tool as a person turns it on.
        const QJsonObject autostart = m_service.answer({ u"focus"_qs, u"app"_qs, u"autostart"_qs, u"on"_qs });
        m_entry = autostart[u"path"_qs].toString();
        QVERIFY2(QFile::exists(m_entry), "the autostart entry was written");

        QVERIFY2(m_desktop.startTerminal(),
            qPrintable(u"the terminal never had the focus: "_qs + m_desktop.describeWindows()));
        QVERIFY2(launch(), qPrintable(u"no ring came up; Tavolet's output is in "_qs + log()));
    }

    void cleanupTestCase()
    {
        if (const std::optional<XWindow> ring = shown(ringTitle))
            WaylandDesktop::terminate(*ring);
    }

    void ringFloatsAtTheTopRightOfTheFirstOutput()
    {
        const QRect first = m_outputs.at(0);
        expect(
            [&] {
                const std::optional<XWindow> ring = shown(ringTitle);
                return ring && first.contains(ring->frame) && first.right() - ring->frame.right() <= 60
                    && ring->frame.top() - first.top() <= 80;
            },
            [&] {
                return u"ring at %1, expected at the top-right of output 0 (within 60 px of x %2 and 80 px of y %3)"_qs
                    .arg(where(shown(ringTitle)))
                    .arg(first.right())
                    .arg(first.top());
            });
        const QRect ring = shown(ringTitle)->frame;
        // Drawn on top: the screen shows its coloured arc where its window is.
        expect([&] { return colouredPixels(m_desktop.screenshot(u"ring"_qs), ring) > 40; },
            [&] { return u"the ring's arc is not on screen at %1 (covered?)"_qs.arg(at(ring)); });
        focusStayedWithTheTerminal(u"once Tavolet started"_qs);
        report();
    }

    void popoverOpensBesideTheRingAndClosesOnAClickInTheTerminal()
    {
        const XWindow ring = *shown(ringTitle);
        QVERIFY(m_desktop.click(ringPoint(ring)));
        if (!expect([&] { return shown(popoverTitle).has_value(); },
                [&] { return u"no popover after a click on the ring at %1"_qs.arg(at(ring.frame)); })) {
            report();
            return;
        }
        const QRect popover = popoverBeside(ring, 0);
        atRest(popover);
        m_desktop.screenshot(u"popover"_qs);
        popoverHoldsTheFocus(u"after a click on the ring"_qs);

        const std::optional<DesktopWindow> terminal = m_desktop.terminal();
        QVERIFY(terminal);
        const QPoint inTerminal(terminal->frame.left() + 200, terminal->frame.bottom() - 200);
        QVERIFY(!popover.contains(inTerminal));
        QVERIFY(m_desktop.click(inTerminal));
        expect([&] { return !shown(popoverTitle); },
            [&] {
                return u"popover still shown at %1 after a click in the terminal at %2,%3"_qs.arg(at(popover))
                    .arg(inTerminal.x())
                    .arg(inTerminal.y());
            });
        focusStayedWithTheTerminal(u"after the click in the terminal"_qs);
        report();
    }

    void popoverClosesOnEscape()
    {
        QVERIFY2(closePopoverLeftOpen(), "the popover the check before left open did not close");
        m_desktop.focusChanges();
        QVERIFY(m_desktop.click(ringPoint(*shown(ringTitle))));
        QTRY_VERIFY2_WITH_TIMEOUT(shown(popoverTitle), "no popover after a click on the ring", 20000);
        const QRect popover = shown(popoverTitle)->frame;
        popoverHoldsTheFocus(u"before Escape"_qs);
        QVERIFY(m_desktop.key(u"Escape"_qs));
        expect([&] { return !shown(popoverTitle); },
            [&] { return u"popover still shown at %1 after Escape"_qs.arg(at(popover)); });
        focusStayedWithTheTerminal(u"after Escape"_qs);
        report();
    }

    // Half the plan worked: a message on every output, over the terminal, that takes neither the
    // focus nor the click meant for the window below.
    void overlayOnEveryOutputLetsTheClickThrough()
    {
        QVERIFY2(closePopoverLeftOpen(), "the popover the check before left open did not close");
        m_desktop.focusChanges();
        QVERIFY(service(u"admin clock advance"_qs, uR"({"minutes":19})"_qs));
        const auto centredOnEveryOutput = [&] {
            const QList<XWindow> bands = m_desktop.xWindows(overlayTitle);
            return bands.size() == m_outputs.size()
                && std::all_of(m_outputs.begin(), m_outputs.end(), [&](QRect output) {
                       return std::any_of(bands.begin(), bands.end(), [&](const XWindow &band) {
                           return (band.frame.center() - output.center()).manhattanLength() <= 4;
                       });
                   });
        };
        // Tavolet reads the service's state every 20 s.
        if (!expect(
                centredOnEveryOutput,
                [&] {
                    QStringList bands;
                    for (const XWindow &band : m_desktop.xWindows(overlayTitle))
                        bands << where(band);
                    return u"overlays: [%1], expected one centred on each output"_qs.arg(
                        bands.join(u", "_qs));
                },
                60000)) {
            report();
            return;
        }
        m_desktop.screenshot(u"overlays"_qs);
        focusStayedWithTheTerminal(u"while the overlays show"_qs);

        const QPoint onBand = m_outputs.at(0).center() + QPoint(0, 40);
        const int before = m_desktop.terminalClicks();
        QVERIFY(m_desktop.move(onBand));
        // Under Xwayland neither compositor lets a click through an X11 window's input shape: the
        // band steps aside once the pointer is on it (a person's click comes after the pointer).
        expect([&] { return m_desktop.xWindows(overlayTitle).size() < m_outputs.size(); },
            [] { return u"the overlay under the pointer stayed"_qs; });
        const int bandsAtClick = int(m_desktop.xWindows(overlayTitle).size());
        QVERIFY(m_desktop.click(onBand));
        expect([&] { return m_desktop.terminalClicks() > before; },
            [&] {
                return u"a click on the overlay at %1,%2 never reached the terminal below (%3 of %4 bands "
                       u"shown at the click; the terminal heard %5 clicks in all)"_qs.arg(onBand.x())
                           .arg(onBand.y())
                           .arg(bandsAtClick)
                           .arg(m_outputs.size())
                           .arg(m_desktop.terminalClicks());
            });
        focusStayedWithTheTerminal(u"after the click on the overlay"_qs);
        // Far enough past it that a fresh start does not show it again over the checks to come.
        QVERIFY(service(u"admin clock advance"_qs, uR"({"minutes":11})"_qs));
        report();
    }

    void breakShowsOneCardCentredOnEachOutput()
    {
        QVERIFY2(closePopoverLeftOpen(), "the popover the check before left open did not close");
        m_desktop.focusChanges();
        QVERIFY(service(u"focus break start"_qs, uR"({"reason":"meeting"})"_qs));
        const auto centredOn = [](const QList<XWindow> &cards, QRect output) {
            return std::any_of(cards.begin(), cards.end(), [&](const XWindow &card) {
                return (card.frame.center() - output.center()).manhattanLength() <= 4;
            });
        };
        // Tavolet reads the service's state every 20 s.
        expect(
            [&] {
                const QList<XWindow> cards = m_desktop.xWindows(cardTitle);
                return cards.size() == m_outputs.size()
                    && std::all_of(
                        m_outputs.begin(), m_outputs.end(), [&](QRect o) { return centredOn(cards, o); });
            },
            [&] {
                QStringList cards;
                for (const XWindow &card : m_desktop.xWindows(cardTitle))
                    cards << where(card);
                return u"break cards: [%1], expected one centred on each output"_qs.arg(cards.join(u", "_qs));
            },
            60000);
        // Drawn on top of everything: dark just inside each card's edges.
        expect(
            [&] {
                const QList<XWindow> cards = m_desktop.xWindows(cardTitle);
                const QImage image = m_desktop.screenshot(u"break-cards"_qs);
                return !cards.isEmpty() && std::all_of(cards.begin(), cards.end(), [&](const XWindow &card) {
                    const QRect r = card.frame;
                    return isDark(image.pixelColor(r.left() + 6, r.center().y()))
                        && isDark(image.pixelColor(r.right() - 6, r.center().y()))
                        && isDark(image.pixelColor(r.center().x(), r.bottom() - 6));
                });
            },
            [] { return u"no break card is drawn where its window is (covered?)"_qs; });
        focusStayedWithTheTerminal(u"during the break"_qs);
        report();
    }

    // The ring of a session placed on the second output: finishing the session from its popover
    // opens the today window, on that output, managed and focused (the person asked for it).
    void todayWindowOpensOnTheOutputOfTheClick()
    {
        const std::optional<XWindow> running = shown(ringTitle);
        QVERIFY2(running && WaylandDesktop::terminate(*running), "Tavolet did not end");
        QTRY_VERIFY_WITH_TIMEOUT(!shown(ringTitle), 20000);
        QVERIFY(service(u"focus break end"_qs));
        const QRect second = m_outputs.at(1);
        // Where a drag would have left it: its top-left, counted from the bottom of the screens.
        Defaults(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(u"com.tavolet.Tavolet.conf"_qs))
            .setValue(HUDController::originKey, QVariantList { double(second.left() + 600), 500.0 });
        QVERIFY2(launch(), qPrintable(u"no ring came up again; Tavolet's output is in "_qs + log()));
        if (!expect([&] { return m_desktop.outputAt(shown(ringTitle)->frame.center()) == 1; },
                [&] {
                    return u"ring at %1, expected on output 1 where it was left"_qs.arg(
                        where(shown(ringTitle)));
                })) {
            report();
            return;
        }

        const XWindow ring = *shown(ringTitle);
        atRest(ring.frame);
        QVERIFY(m_desktop.click(ringPoint(ring)));
        QTRY_VERIFY2_WITH_TIMEOUT(shown(popoverTitle),
            qPrintable(u"no popover after a click on the ring at %1"_qs.arg(at(ring.frame))), 20000);
        const QRect popover = popoverBeside(ring, 1);
        // "Finish" (the blue button), pressed twice: the first press arms it, the second runs it.
        const QImage pixels = atRest(popover);
        const std::optional<QPoint> finish = blueButton(pixels);
        QVERIFY2(finish, "no blue finish button in the popover");
        QVERIFY(m_desktop.click(popover.topLeft() + *finish));
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop.screenshot().copy(popover) != pixels, 20000); // armed
        QVERIFY(m_desktop.click(popover.topLeft() + *finish));
        QTRY_VERIFY2_WITH_TIMEOUT(m_service.answer({ u"focus"_qs, u"status"_qs, u"--json-data"_qs, u"{}"_qs })
                                      .value(u"session"_qs)
                                      .isNull(),
            "the session did not end from the popover's finish button", 20000);

        const auto today = [&] {
            return m_desktop.window(
                [](const DesktopWindow &w) { return w.title == TodayWindowController::title; });
        };
        expect([&] { return today() && today()->focused && !today()->overrideRedirect; },
            [&] {
                return u"the today window is not a focused, managed window of the compositor (%1)"_qs.arg(
                    today() ? today()->describe() : u"not listed"_qs);
            },
            30000);
        if (today() && (today()->output != 1 || !second.contains(today()->frame)))
            m_problems << u"today window at %1 on output %2, expected on output 1 where the click was"_qs
                              .arg(at(today()->frame))
                              .arg(today()->output);
        if (today())
            atRest(today()->frame); // the board, not its loading screen, for the picture
        m_desktop.screenshot(u"today-window"_qs);
        report();
    }

    // A user who forces Qt's own Wayland platform: the compositor places and focuses our windows
    // as it likes, but the ring must float at its own size (sway would tile it) and fades must
    // not flood the output with warnings.
    void onWaylandItselfTheRingFloatsAtItsOwnSize()
    {
        const QList<XWindow> ours = m_desktop.xWindows([](const QString &t) {
            return t.startsWith(u"Tavolet"_qs) || t == TodayWindowController::title;
        });
        if (!ours.isEmpty())
            QVERIFY2(WaylandDesktop::terminate(ours.first()), "Tavolet did not end");
        service(u"focus start"_qs, uR"({"plannedMinutes":60,"items":[{"text":"배포 체크리스트 정리"}]})"_qs);
        QFile(log()).remove();
        QString error;
        QVERIFY2(WaylandDesktop::launch(m_entry, log(), &error, u"wayland"_qs), qPrintable(error));

        const auto ring = [&] {
            return m_desktop.window([](const DesktopWindow &w) { return !w.x11 && w.title == ringTitle; });
        };
        expect(
            [&] {
                return ring() && ring()->frame.width() <= 200 && ring()->frame.height() <= 200
                    && (ring()->above || !m_desktop.isSway());
            },
            [&] {
                return u"the ring on Wayland itself is not a small floating window (%1)"_qs.arg(
                    ring() ? ring()->describe() : u"not listed"_qs);
            },
            60000);
        QFile output(log());
        QVERIFY(output.open(QIODevice::ReadOnly));
        const QByteArray printed = output.readAll();
        if (printed.contains("does not support setting window opacity"))
            m_problems << u"Qt's Wayland platform warned about window opacity:\n"_qs
                    + QString::fromUtf8(printed);
        report();
    }

private:
    /// The centre of the popover's blue button (its finish button), in its pixels.
    static std::optional<QPoint> blueButton(const QImage &pixels)
    {
        QPoint sum;
        int count = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QColor c = pixels.pixelColor(x, y);
                if (c.blue() > 180 && c.blue() - c.red() > 100) {
                    sum += QPoint(x, y);
                    ++count;
                }
            }
        }
        return count > 50 ? std::optional(sum / count) : std::nullopt;
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestTavoletUnderWayland test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TavoletUnderWayland.moc"
