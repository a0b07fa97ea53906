#pragma once

#include <QDate>

namespace tezra {

// Today's date as the program sees it. The real clock reads the system's; tests install one
// that gives a fixed day, so what carries the date comes out the same on every run.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
};

// The clock in force: the real one unless a test has set another.
const Clock &clock();
// nullptr puts the real clock back.
void setClock(const Clock *clock);

} // namespace tezra
