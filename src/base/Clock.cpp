/*
 * Holds one program-wide pointer to the clock in force, with the system clock standing in for
 * null.
 */
#include "base/Clock.h"

namespace tezra {
namespace {

class SystemClock final : public Clock {
public:
    QDate today() const override { return QDate::currentDate(); }
};

const SystemClock systemClock;
const Clock *current = nullptr;

} // namespace

const Clock &clock()
{
    return current ? *current : systemClock;
}

void setClock(const Clock *clock)
{
    // Only the pointer is kept, so the clock must outlive its use.
    current = clock;
}

} // namespace tezra
