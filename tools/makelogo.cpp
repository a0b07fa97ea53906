// Writes the default picture of the lists' logo frame into the report folder of a program
// folder: tezra_makelogo <file>.
#include "lists/GuiListLogo.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tezra_makelogo FILE\n");
        return 2;
    }
    if (!tezra::lists::defaultListLogo().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
