#pragma once

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace tezra::test {

// Another Tezra running on a program folder: a process of its own that holds the folder
// lock shared, as every running program does, until it is ended.
class OtherTezra {
public:
    explicit OtherTezra(const QString &lockFile)
    {
        process_.start(QStringLiteral(TEZRA_HOLDFOLDER), {lockFile});
        held_ = process_.waitForStarted(5000) && process_.waitForReadyRead(5000) &&
                process_.readLine().trimmed() == "held";
        EXPECT_TRUE(held_) << "the other program holds the folder";
    }
    ~OtherTezra() { end(); }
    bool held() const { return held_; }
    void end()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    bool held_ = false;
};

} // namespace tezra::test
