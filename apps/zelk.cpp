/*
 * Program entry point that hands its arguments and exit code to zelk_main.
 */
#include "apps/zelk_main.h"

int main(int argc, char** argv) { return zelk_main(argc, argv); }
