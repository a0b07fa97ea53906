#pragma once

// A run ended midway: killed the hard way (a power cut, a kill) in a child process, or ended
// by the program itself (the end-program path), at a chosen event pump.

#include "data/Database.h"
#include "support/ScriptedUserInterface.h"

#include <functional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tezra::test {

// Ends the process at once (SIGKILL) at its n-th event pump.
class KillingUserInterface : public ScriptedUserInterface {
public:
    explicit KillingUserInterface(int at) : at_(at) {}
    void processEvents() override
    {
        if (++eventPumps == at_)
            ::kill(::getpid(), SIGKILL);
    }

private:
    int at_;
};

// Closes every database at its n-th event pump, as the program does when it ends itself.
class EndingUserInterface : public ScriptedUserInterface {
public:
    explicit EndingUserInterface(int at) : at_(at) {}
    void processEvents() override
    {
        if (++eventPumps == at_)
            data::Database::closeAll();
    }

private:
    int at_;
};

// Runs body in a child process, which exits with notKilled when body returns; returns the
// child's wait status, or -1 when the child could not be started or waited for.
inline int inChildProcess(const std::function<void()> &body, int notKilled = 0)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        body();
        ::_exit(notKilled);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return status;
}

// The wait status of a process that SIGKILL ended.
inline bool killedHard(int status)
{
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace tezra::test
