#include "encrypt_tool/encrypt_tool.h"

#include <cstdio>

int encrypt_tool_main(int argc, char**) {
  if (argc < 5) {
    std::fputs("Encrypt: program -e 'plain file' 'encrypted file' password \n"
               "Decrypt: program -d 'encrypted file' 'plain file' password \n",
               stderr);
    return 1;
  }
  return 0;
}
