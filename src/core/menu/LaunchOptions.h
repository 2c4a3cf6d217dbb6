#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tavolet {

/// Which window the application opens right after start, for manual checks.
enum class LaunchWindow { picker, timesUp, popover };

/// The process's command line, read once at start. Options are whole, case-sensitive arguments;
/// for options with a value only the first occurrence counts.
struct LaunchOptions
{
    enum class Appearance { dark, light };
    enum class OverlayDemo { none, show, usage };

    std::optional<Appearance> appearance;
    OverlayDemo overlayDemo = OverlayDemo::none;
    QString overlayMessage;
    std::optional<LaunchWindow> openAtLaunch;
    bool hudDemo = false;
    /// "--help" or "--version": print and stop, before anything needs a display.
    bool help = false;
    bool version = false;
    /// The first argument that is neither an option nor an option's value.
    std::optional<QString> unknownOption;

    static inline const QString usageText = QStringLiteral("사용법: Tavolet --overlay-demo \"<문구>\"\n");
    static constexpr int usageExitCode = 64;
    /// Printed for "--help" (standard output) and after an unknown option (standard error).
    static inline const QString helpText = QStringLiteral(
        "사용법: Tavolet [옵션]\n"
        "  --appearance dark|light  어두운 모양이나 밝은 모양으로 띄워요 (없으면 데스크톱 설정을 따라요)\n"
        "  --overlay-demo \"<문구>\"  문구를 오버레이로 한 번 보여 주고 끝내요\n"
        "  --show-picker            오늘 할 일 창을 열어요\n"
        "  --show-end-prompt        시간이 다 됐을 때의 확인 창을 열어요\n"
        "  --show-popover           링의 버튼 창을 열어요\n"
        "  --hud-demo               링과 창의 위치와 설정을 시연용으로 따로 저장해요\n"
        "  --help                   이 도움말을 보여 줘요\n"
        "  --version                버전을 보여 줘요\n"
        "Tavolet가 이미 실행 중이면 창을 여는 옵션을 실행 중인 Tavolet에 넘기고 끝나요.\n");
    static inline const QString unknownOptionText = QStringLiteral("Tavolet: 알 수 없는 옵션이에요: %1\n");

    /// `arguments` includes the executable's own path, which matches nothing.
    static LaunchOptions parse(const QStringList &arguments);

    friend bool operator==(const LaunchOptions &, const LaunchOptions &) = default;
};

} // namespace tavolet
