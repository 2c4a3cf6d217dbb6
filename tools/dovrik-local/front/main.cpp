// dovrik-local: the tool's entry point. The app reads the focus status every few seconds, and
// loading Qt costs most of such a run, so this program answers that one read from the store with
// SQLite alone. Every other command, and every status read it cannot answer exactly as the
// service would (no store yet, another schema, an expired login, an SQLite error), it hands to
// dovrik-local-service beside it, which loads Qt and answers everything.
#include "Schema.h"
#include "StatusDocument.h"
#include "StoreFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavolet::dovrik;

namespace {

constexpr char serviceName[] = "dovrik-local-service";

// Exactly the read the app sends: "focus status", alone or with an empty JSON input.
bool isStatusRead(int argc, char **argv)
{
    const auto is = [&](int i, const char *word) { return std::strcmp(argv[i], word) == 0; };
    if (argc != 3 && argc != 5)
        return false;
    return is(1, "focus") && is(2, "status") && (argc == 3 || (is(3, "--json-data") && is(4, "{}")));
}

void run(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw StatusDocument::ReadError(sqlite3_errmsg(db));
}

std::optional<std::string> readStatus()
{
    const std::string path = StoreFile::path();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    StoreFile::tighten(path); // a store made before it was kept private
    sqlite3 *handle = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(handle, sqlite3_close);
    if (opened != SQLITE_OK)
        return std::nullopt;
    sqlite3_busy_timeout(db.get(), StoreFile::busyTimeoutMs);
    try {
        // One snapshot for the whole document, as the service reads it.
        run(db.get(), "BEGIN DEFERRED");
        sqlite3_stmt *version = nullptr;
        if (sqlite3_prepare_v2(db.get(), "PRAGMA user_version", -1, &version, nullptr) != SQLITE_OK)
            return std::nullopt;
        const bool current = sqlite3_step(version) == SQLITE_ROW && sqlite3_column_int(version, 0) == Schema::version;
        sqlite3_finalize(version);
        if (!current || StatusDocument::meta(db.get(), "login") == "expired")
            return std::nullopt;
        const std::string answer = StatusDocument::answer(db.get(), StatusDocument::clockNow(db.get())) + '\n';
        run(db.get(), "COMMIT");
        return answer;
    } catch (const StatusDocument::ReadError &) {
        return std::nullopt;
    }
}

std::string serviceBeside()
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return serviceName;
    std::string folder(self, size_t(length));
    return folder.substr(0, folder.rfind('/') + 1) + serviceName;
}

} // namespace

int main(int argc, char **argv)
{
    if (isStatusRead(argc, argv)) {
        if (const std::optional<std::string> answer = readStatus()) {
            const bool written = std::fwrite(answer->data(), 1, answer->size(), stdout) == answer->size();
            return std::fflush(stdout) == 0 && written ? 0 : 1;
        }
    }
    const std::string service = serviceBeside();
    argv[0] = const_cast<char *>(service.c_str());
    execv(service.c_str(), argv);
    const std::string message = "dovrik-local-service를 실행할 수 없어요: " + service + ": " + std::strerror(errno);
    std::fprintf(stderr, "{\"apiCode\":\"INTERNAL_ERROR\",\"error\":%s,\"status\":500}\n",
        StatusDocument::quoted(message).c_str());
    return 1;
}
