/*
 * Runs the client, then lets endOfProcess choose how the process ends.
 */
#include "startup.h"

int main(int argc, char *argv[])
{
    return endOfProcess(runClient(argc, argv));
}
