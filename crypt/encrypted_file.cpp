#include "crypt/encrypted_file.h"
