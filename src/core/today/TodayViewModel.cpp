#include "today/TodayViewModel.h"

#include "common/DefaultsStore.h"
#include "focus/FocusMinutes.h"
#include "focus/TodayStartPlan.h"
#include "today/TodayWindowPolicy.h"

namespace tavolet {

namespace {
bool s_autofillUnavailable = false;
} // namespace

struct TodayViewModel::AutofillRead
{
};

TodayViewModel::TodayViewModel(CLIRunner runner, std::shared_ptr<DefaultsStore> defaults, QObject *parent)
    : QObject(parent)
    , m_runner(std::move(runner))
    , m_defaults(std::move(defaults))
    , m_clock([] { return std::chrono::system_clock::now(); })
{
    const std::optional<qint64> remembered
        = m_defaults ? m_defaults->integer(FocusMinutes::lastUsedKey) : std::nullopt;
    m_board.minutesText = QString::number(FocusMinutes::defaultMinutes(remembered));
    m_shownCanStart = canStart();
    m_shownCancelShortcut = cancelShortcutEnabled();
}

TodayViewModel::~TodayViewModel() = default;

void TodayViewModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void TodayViewModel::setOperationKeys(OperationKeys keys)
{
    m_operationKeys = std::move(keys);
}

void TodayViewModel::setOnStarted(Callback callback)
{
    m_onStarted = std::move(callback);
}

void TodayViewModel::setOnExtended(Callback callback)
{
    m_onExtended = std::move(callback);
}

void TodayViewModel::setOnCancel(Callback callback)
{
    m_onCancel = std::move(callback);
}

void TodayViewModel::setOnConflict(Callback callback)
{
    m_onConflict = std::move(callback);
}

void TodayViewModel::setUserOpened(bool opened)
{
    m_userOpened = opened;
}

bool TodayViewModel::autofillUnavailable()
{
    return s_autofillUnavailable;
}

void TodayViewModel::resetAutofillUnavailable()
{
    s_autofillUnavailable = false;
}

bool TodayViewModel::canStart() const
{
    return m_phase == Phase::ready && !m_starting && m_board.canStart()
        && !TodayStartPlan::steps(m_timesUp, m_board.sessionActive).isEmpty();
}

bool TodayViewModel::cancelShortcutEnabled() const
{
    return TodayWindowPolicy::cancelShortcutEnabled(m_editing.has_value(), m_drafts);
}

bool TodayViewModel::isEditing(const QString &scrumId, const QString &itemId) const
{
    return m_editing && m_editing->scrumId == scrumId && m_editing->itemId == itemId;
}

bool TodayViewModel::isRowSelectable(const ItemRef &ref) const
{
    return !m_starting && m_board.isSelectable(ref);
}

QCoro::Task<> TodayViewModel::load()
{
    co_return;
}

QCoro::Task<> TodayViewModel::reloadCards()
{
    co_return;
}

void TodayViewModel::toggleDone(const BoardCard &, const BoardRow &) { }

void TodayViewModel::addWhirlwindAfterComposition(const BoardCard &) { }

QCoro::Task<> TodayViewModel::addWhirlwind(QString)
{
    co_return;
}

void TodayViewModel::beginEditing(const BoardCard &, const BoardRow &) { }

void TodayViewModel::saveEditingAfterComposition() { }

QCoro::Task<> TodayViewModel::saveEditing()
{
    co_return;
}

void TodayViewModel::remove(const BoardCard &, const BoardRow &) { }

void TodayViewModel::addSprint(const BoardCard &, const SprintCandidate &) { }

void TodayViewModel::createScrum(const ProjectRef &) { }

void TodayViewModel::setOutcome(TimesUpOutcome) { }

void TodayViewModel::stepExtension(int) { }

QCoro::Task<> TodayViewModel::extend()
{
    co_return;
}

void TodayViewModel::leaveTimesUp() { }

void TodayViewModel::follow(const std::optional<FocusStatus::Session> &) { }

QCoro::Task<> TodayViewModel::enable()
{
    co_return;
}

QCoro::Task<> TodayViewModel::start()
{
    co_return;
}

void TodayViewModel::cancel()
{
    if (m_onCancel)
        m_onCancel();
}

void TodayViewModel::applyPlainMode() { }

void TodayViewModel::applyTimesUpMode(const TimesUpState &) { }

void TodayViewModel::setDraft(const QString &scrumId, const QString &text)
{
    if (m_drafts.value(scrumId) == text && m_drafts.contains(scrumId))
        return;
    m_drafts.insert(scrumId, text);
    Q_EMIT draftsChanged();
    publishDerived();
}

void TodayViewModel::setEditing(const std::optional<Editing> &editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    Q_EMIT editingChanged();
    publishDerived();
}

void TodayViewModel::setEditingText(const QString &text)
{
    if (!m_editing)
        return;
    Editing changed = *m_editing;
    changed.text = text;
    setEditing(changed);
}

void TodayViewModel::setNotice(const std::optional<QString> &notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}

void TodayViewModel::setAutofillBanner(const std::optional<QString> &banner)
{
    if (m_autofillBanner == banner)
        return;
    m_autofillBanner = banner;
    Q_EMIT autofillBannerChanged();
}

void TodayViewModel::toggleSelection(const ItemRef &) { }

void TodayViewModel::dropCarriedText(qsizetype) { }

void TodayViewModel::stepMinutes(int) { }

void TodayViewModel::setMinutesText(const QString &) { }

void TodayViewModel::publishDerived()
{
    const bool start = canStart();
    if (start != m_shownCanStart) {
        m_shownCanStart = start;
        Q_EMIT canStartChanged();
    }
    const bool shortcut = cancelShortcutEnabled();
    if (shortcut != m_shownCancelShortcut) {
        m_shownCancelShortcut = shortcut;
        Q_EMIT cancelShortcutEnabledChanged();
    }
}

} // namespace tavolet
