#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

namespace tavolet::dovrik {

/// The tool's front door: finds the command for the words, runs it in one transaction of the
/// store and prints the answer (exit 0) or the error line on standard error (exit 1).
namespace Service {

/// Runs one command line (without the program name), prints the answer to `out` or the error
/// line to `err`, and returns the exit status.
int run(const QStringList &arguments, std::FILE *out = stdout, std::FILE *err = stderr);

} // namespace Service
} // namespace tavolet::dovrik
