#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tavolet {

/// sway's IPC socket ($SWAYSOCK): what sway tells and does that X11 has no word for (the area
/// its bars leave free, where a floating window goes).
namespace SwayIpc {

/// Whether Tavolet runs under sway.
bool available();

/// The JSON answer to one request, or nothing when sway did not answer in time.
std::optional<QByteArray> request(quint32 type, const QByteArray &payload = {});

/// Runs sway commands (`[id=…] move absolute position …`); true when sway ran all of them.
bool command(const QString &commands);

/// The request types used here.
constexpr quint32 runCommand = 0;
constexpr quint32 getWorkspaces = 1;
constexpr quint32 getOutputs = 3;

} // namespace SwayIpc

} // namespace tavolet
