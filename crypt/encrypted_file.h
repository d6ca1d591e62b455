// The encrypted-file format shared by zelk and zelk_encrypt.
#pragma once
