// A failed run's output (standard output and standard error, split at the first NUL byte) and
// exit status, through the error envelope, the error policy and the login state.
#include "FuzzWalk.h"
#include "cli/CLIError.h"
#include "cli/ErrorPolicy.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavolet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QByteArray standardError = split < 0 ? bytes : bytes.left(split);
    const QByteArray standardOutput = split < 0 ? QByteArray() : bytes.mid(split + 1);
    const int exitCode = size > 0 ? int(int8_t(data[0])) : 1;

    const CLIError error = CLIError::fromOutput(standardOutput, standardError, exitCode);
    FuzzWalk::require(!error.message.trimmed().isEmpty(), "an error always explains itself");
    CLIError::lastJSONObject(standardError);
    ErrorPolicy::next(error);
    const bool expired = ErrorPolicy::isLoginExpired(error);
    AuthState auth;
    FuzzWalk::require(auth.observe(error) == expired, "the login state follows the policy");
    if (auth.failure)
        FuzzWalk::require(!auth.failure->isEmpty(), "no empty sign-in failure line");
    return 0;
}
