// dovrik-local: answers the dovrik tool contract from a local SQLite store.
// Commands are documented in README.md next to this file.
#include "Service.h"

#include <QStringList>

int main(int argc, char **argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    return tavolet::dovrik::Service::run(arguments);
}
