// The folder lock: shared among running programs, alone for file maintenance, a holder in
// another process counted like one in this one.
#include "base/FolderLock.h"
#include "support/OtherTezra.h"
#include "support/Printers.h"

#include <QElapsedTimer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tezra;

namespace {

class FolderLockTest : public ::testing::Test {
protected:
    QString lockFile() const { return dir.filePath(QStringLiteral("tezra.kilit")); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FolderLockTest, SharedByManyAloneByOne)
{
    FolderLock first(lockFile()), second(lockFile());
    ASSERT_TRUE(first.lockShared().ok());
    ASSERT_TRUE(second.lockShared().ok()) << "two running programs share the folder";

    // One of them cannot have it alone while the other holds it, and keeps its shared lock.
    const Status alone = first.lockAlone();
    EXPECT_FALSE(alone.ok());
    EXPECT_TRUE(alone.isBusy());
    EXPECT_EQ(first.state(), FolderLock::State::Shared);
    FolderLock third(lockFile());
    EXPECT_FALSE(third.lockAlone().ok()) << "the failed change kept the shared lock";

    // With the other one gone, the shared lock becomes one held alone, and back.
    second.unlock();
    ASSERT_TRUE(first.lockAlone().ok());
    EXPECT_EQ(first.state(), FolderLock::State::Alone);
    EXPECT_TRUE(third.lockShared().isBusy()) << "a starting program does not get in";
    ASSERT_TRUE(first.lockShared().ok());
    EXPECT_TRUE(third.lockShared().ok()) << "shared again";
}

TEST_F(FolderLockTest, ASharedLockWaitsForTheOneHeldAloneUpToItsTime)
{
    FolderLock maintenance(lockFile()), starting(lockFile());
    ASSERT_TRUE(maintenance.lockAlone().ok());
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(starting.lockShared(300).isBusy());
    EXPECT_GE(timer.elapsed(), 290);
    maintenance.unlock();
    EXPECT_TRUE(starting.lockShared(300).ok());
}

TEST_F(FolderLockTest, AHolderInAnotherProcessCountsAndItsEndLetsGo)
{
    FolderLock own(lockFile());
    ASSERT_TRUE(own.lockShared().ok());
    {
        test::OtherTezra other(lockFile());
        ASSERT_TRUE(other.held()) << "shared with this process";
        EXPECT_TRUE(own.lockAlone().isBusy());
    }
    EXPECT_TRUE(own.lockAlone().ok()) << "the ended process holds nothing";
}

TEST_F(FolderLockTest, WhatIsNoLockFileIsRefused)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tezra.kilit")));
    FolderLock lock(lockFile());
    const Status s = lock.lockShared();
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.isBusy());
    EXPECT_EQ(lock.state(), FolderLock::State::None);
}
