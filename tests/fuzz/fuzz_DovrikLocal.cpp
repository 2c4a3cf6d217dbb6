// dovrik-local's own reading of outside input: up to four command lines (separated by newlines,
// arguments by NUL bytes) run in turn against a fresh copy of a seeded store. Whatever the words,
// options and "--json-data", a run either succeeds with one JSON document on standard output or
// fails with one error line the app can read; it never crashes.
#include "FuzzWalk.h"
#include "Service.h"
#include "StoreFile.h"
#include "cli/CLIError.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir *workFolder = nullptr;
QString seededStore;
QString workStore;

QByteArray run(const QStringList &arguments, int *status, QByteArray *errorOutput)
{
    char *outText = nullptr;
    char *errText = nullptr;
    size_t outSize = 0;
    size_t errSize = 0;
    std::FILE *out = open_memstream(&outText, &outSize);
    std::FILE *err = open_memstream(&errText, &errSize);
    *status = tavolet::dovrik::Service::run(arguments, out, err);
    std::fclose(out);
    std::fclose(err);
    const QByteArray answer(outText, qsizetype(outSize));
    *errorOutput = QByteArray(errText, qsizetype(errSize));
    std::free(outText);
    std::free(errText);
    return answer;
}

void freshStore()
{
    for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(workStore + suffix);
    FuzzWalk::require(QFile::copy(seededStore, workStore), "the seeded store copies");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The autostart command writes under XDG_CONFIG_HOME or HOME; everything stays in a private
    // folder.
    workFolder = new QTemporaryDir;
    seededStore = workFolder->filePath(QStringLiteral("seeded.db"));
    workStore = workFolder->filePath(QStringLiteral("work.db"));
    qputenv("HOME", workFolder->path().toUtf8());
    qputenv("XDG_DATA_HOME", workFolder->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", workFolder->path().toUtf8());
    qputenv(tavolet::dovrik::StoreFile::variable, seededStore.toUtf8());
    int status = 0;
    QByteArray errors;
    run({ QStringLiteral("admin"), QStringLiteral("seed") }, &status, &errors);
    FuzzWalk::require(status == 0, "the demo store seeds");
    qputenv(tavolet::dovrik::StoreFile::variable, workStore.toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavolet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    freshStore();
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size() && i < 4; ++i) {
        QStringList arguments;
        for (const QByteArray &argument : lines.at(i).split('\0'))
            arguments.append(QString::fromUtf8(argument));
        // Signing in waits for a browser; it is not input reading.
        if (arguments.value(0) == u"login")
            continue;
        int status = 0;
        QByteArray errors;
        const QByteArray answer = run(arguments, &status, &errors);
        if (status == 0) {
            FuzzWalk::require(errors.isEmpty(), "a success prints no error");
            FuzzWalk::require(answer.endsWith('\n'), "an answer is one line");
            FuzzWalk::require(QJsonDocument::fromJson(answer).isObject(), "an answer is one JSON object");
        } else {
            FuzzWalk::require(status == 1, "a failure exits 1");
            FuzzWalk::require(answer.isEmpty(), "a failure prints no answer");
            FuzzWalk::require(errors.count('\n') == 1 && errors.endsWith('\n'), "one error line");
            FuzzWalk::require(CLIError::lastJSONObject(errors).has_value(), "the error line is JSON");
            const CLIError error = CLIError::fromOutput({}, errors, status);
            FuzzWalk::require(!error.message.trimmed().isEmpty(), "the error explains itself");
        }
    }
    return 0;
}
