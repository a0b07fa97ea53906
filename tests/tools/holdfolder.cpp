// Another running program on a program folder, for the tests: holds the folder lock given
// as its argument shared, says "held" (or "busy"/"failed") on a line of its own, and keeps
// the lock until its standard input ends.
#include "base/FolderLock.h"

#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    tezra::FolderLock lock(QString::fromLocal8Bit(argv[1]));
    const tezra::Status s = lock.lockShared();
    std::puts(s.ok() ? "held" : s.isBusy() ? "busy" : "failed");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return s.ok() ? 0 : 1;
}
