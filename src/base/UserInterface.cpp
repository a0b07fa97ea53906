#include "base/UserInterface.h"

#include <cstdlib>

namespace tezra {
namespace {
UserInterface *current = nullptr;
}

UserInterface &ui()
{
    if (!current)
        std::abort(); // a program without its interface cannot talk to the user at all
    return *current;
}

void setUserInterface(UserInterface *ui)
{
    current = ui;
}

} // namespace tezra
