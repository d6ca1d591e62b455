/*
 * Program entry point that hands its arguments and exit code to encrypt_tool_main.
 */
#include "encrypt_tool/encrypt_tool.h"

int main(int argc, char** argv) { return encrypt_tool_main(argc, argv); }
