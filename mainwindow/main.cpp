/*
 * Hands the command line to StartUp::run and returns its exit code.
 */
#include "mainwindow/startup.h"

int main(int argc, char **argv)
{
    return StartUp::run(argc, argv);
}
