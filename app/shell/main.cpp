// The program entry.
#include "AppStartup.h"

int main(int argc, char* argv[])
{
    return runQuorix(argc, argv);
}
