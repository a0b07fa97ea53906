#pragma once

// Runs whose writes are refused: the cases, and what the operator must be told of them.

#include "base/KeyCodes.h"
#include "data/Database.h"
#include "support/ReadOnlyDatabase.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>

namespace tezra::test {

// A way to have a run's writes refused: what it is, how the test brings it about, and a part
// of the message that tells it (empty where the engine's own words say it).
struct RefusedWrite {
    const char *what;
    std::function<void(data::Database &)> arrange;
    QString reason;
};

// True, with a note on stderr and readOnly given up, when the case made the databases
// read-only and the file system has no way to: the case cannot run here.
inline bool readOnlyUnavailable(std::optional<ReadOnlyDatabase> &readOnly)
{
    if (!readOnly || readOnly->made())
        return false;
    readOnly.reset();
    std::cerr << "skipped: the file system cannot make a file read-only\n";
    return true;
}

// The run told its refusal once: the message holds the reason and says that the earlier
// results stand, and the status line does not report the evaluation complete.
inline void expectRefusalTold(const QStringList &messages, const QString &reason, const QString &statusText)
{
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    const QString &shown = messages.constFirst();
    EXPECT_TRUE(shown.contains(reason)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(LineBreak + QStringLiteral("Önceki sonuçlar değişmedi."))) << shown.toStdString();
    EXPECT_NE(statusText, QStringLiteral("Değerlendirme işlemi tamamlandı. "));
}

} // namespace tezra::test
