// The floors of a process's peak memory on this machine, for the figures of bidlark-cli lines:
// a program that only starts and ends, linked to Qt Core (memfloor_core), with the application
// object (memfloor_app), and linked to Qt Network and SQLite as well (memfloor_linked).
// scripts/bench-figures.sh runs them under /usr/bin/time.
#include <QString>

#if defined(MEMFLOOR_APP)
#include <QCoreApplication>
#endif
#if defined(MEMFLOOR_LINKED)
#include <QNetworkRequest>
#include <sqlite3.h>
#endif

#include <cstdio>

int main(int argc, char *argv[])
{
#if defined(MEMFLOOR_APP)
    QCoreApplication app(argc, argv);
#endif
#if defined(MEMFLOOR_LINKED)
    if (argc > 99) { // never: the libraries are loaded, not used
        QNetworkRequest request;
        std::printf("%s\n", sqlite3_libversion());
    }
#endif
    const QString name = QString::fromLocal8Bit(argv[0]);
    std::printf("%d\n", static_cast<int>(name.size() + argc));
    return 0;
}
