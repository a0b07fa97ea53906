#pragma once

#include "base/Status.h"

#include <QString>

namespace tezra {

// A lock on one file of the program folder that tells running programs apart from a
// program that needs the folder alone. Every running program holds it shared for as long
// as it runs; file maintenance, which gives the databases new files under the feet of
// whoever has them open, needs it alone and does not wait for it.
//
// The lock belongs to the open file, not to the process (Linux open-file-description
// locks), so two holders in one process are two holders as well, and a holder's change
// from shared to alone either succeeds or leaves its shared lock as it was. The system
// drops it when the file is closed or the process ends, however it ends; a lock file left
// behind holds nothing.
class FolderLock {
public:
    explicit FolderLock(QString path);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    enum class State { None, Shared, Alone };
    State state() const { return state_; }
    const QString &path() const { return path_; }

    // Takes the lock shared (or turns a lock held alone back into a shared one), trying
    // again for up to waitMs milliseconds while another holder has it alone. Busy when that
    // time ran out; a failure when the lock file cannot be opened.
    [[nodiscard]] Status lockShared(int waitMs = 0);
    // Takes the lock alone without waiting. Busy, with the shared lock kept, while any other
    // holder has it in any way.
    [[nodiscard]] Status lockAlone();
    // Lets the lock go and closes the file.
    void unlock();

private:
    Status open();
    bool set(short type);

    QString path_;
    int fd_ = -1;
    State state_ = State::None;
};

} // namespace tezra
