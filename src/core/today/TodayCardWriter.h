#pragma once

#include "today/BoardCard.h"
#include "today/BoardCommand.h"
#include "today/BoardRow.h"
#include "today/ProjectRef.h"
#include "today/SprintCandidate.h"

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

namespace tavolet {

class TodayViewModel;

/// The today window's writes to the cards (check, add, edit, remove, add a sprint) and the
/// creation of a scrum. One write per card at a time; it publishes through the view model that
/// owns it and lives as long as that model.
class TodayCardWriter final
{
public:
    explicit TodayCardWriter(TodayViewModel &model);

    void toggleDone(const BoardCard &card, const BoardRow &row);
    void addWhirlwindAfterComposition(const BoardCard &card);
    QCoro::Task<> addWhirlwind(QString scrumId);
    void saveEditingAfterComposition();
    QCoro::Task<> saveEditing();
    void remove(const BoardCard &card, const BoardRow &row);
    void addSprint(const BoardCard &card, const SprintCandidate &candidate);
    void createScrum(const ProjectRef &project);

private:
    /// Sends `command` for the card unless one is in flight; true when the service took it.
    QCoro::Task<bool> write(BoardCommand command, QString scrumId);
    QCoro::Task<> handleWriteFailure(std::exception_ptr error);
    QCoro::Task<> runCreateScrum(QString projectId);

    TodayViewModel &m_model;
};

} // namespace tavolet
