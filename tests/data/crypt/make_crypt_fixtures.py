#!/usr/bin/python3
"""Makes the reference fixtures of the encrypted-file tests.

Every block is enciphered by two independent DES implementations,
pycryptodome (module Cryptodome) and OpenSSL's legacy provider, which must
agree. Files are laid out by hand from the format's plain layout, so the
fixtures do not depend on zelk's own code.

Run with Debian's python3 from this directory: /usr/bin/python3 make_crypt_fixtures.py
"""

import os
import random
import struct
import subprocess

from Cryptodome.Cipher import DES

PARAMETER_FILE_KEY = b"wq7d2mZo"
RESULTS_FILE_KEY = b"tbsn9gvo"
HERE = os.path.dirname(os.path.abspath(__file__))


def openssl_ecb(key, data):
    """Enciphers whole blocks with OpenSSL, without padding."""
    return subprocess.run(
        ["openssl", "enc", "-des-ecb", "-provider", "legacy", "-provider", "default",
         "-nopad", "-K", key.hex()],
        input=data, stdout=subprocess.PIPE, check=True).stdout


def encipher(key, data):
    assert len(data) % 8 == 0
    ours = DES.new(key, DES.MODE_ECB).encrypt(data)
    assert openssl_ecb(key, data) == ours, "pycryptodome and OpenSSL disagree"
    return ours


def plain_layout(password, payload):
    """The plain blocks of an encrypted file, laid out by hand."""
    def zero_fill(data):
        return data + b"\0" * (-len(data) % 8)
    return (b"ZELK_EN1" + struct.pack("<i", len(password)) + b"\0" * 4
            + zero_fill(b"@" + password + b"#") + zero_fill(payload))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def random_block_table():
    rng = random.Random(20240611)
    printable = bytes(range(33, 127))
    lines = ["# key plain cipher (hex): single DES, one block each\n"]
    for i in range(300):
        if i % 3 == 0:
            key = bytes(rng.choice(printable) for _ in range(8))
        else:
            key = bytes(rng.randrange(256) for _ in range(8))
        plain = bytes(rng.randrange(256) for _ in range(8))
        cipher = DES.new(key, DES.MODE_ECB).encrypt(plain)
        lines.append("%s %s %s\n" % (key.hex(), plain.hex(), cipher.hex()))
    # OpenSSL checks the whole table, block by block.
    for line in lines[1:]:
        key, plain, cipher = (bytes.fromhex(x) for x in line.split())
        assert openssl_ecb(key, plain) == cipher, line
    with open(os.path.join(HERE, "des_random_blocks.txt"), "w") as f:
        f.writelines(lines)


def whole_files():
    # A parameter file as zelk_encrypt -e must make it: 9-byte password (two
    # password blocks), payload not a multiple of 8 (zero padding).
    parameters = (b"# rating parameters\n"
                  b"K 2\r\n"
                  b"D_MIN 0.1\n"
                  b"\n"
                  b"OUTPUT_FORMAT hypergraph\n"
                  b"END GLOBAL_PARAMETERS\n")
    assert len(parameters) % 8 != 0
    write("parameters.txt", parameters)
    write("parameters.enc", encipher(PARAMETER_FILE_KEY, plain_layout(b"Zelk pw 9", parameters)))

    # Results files as zelk writes them: one with a padded last block, one
    # whose payload fills its blocks exactly (the reader stops at the end of
    # the file); the second password holds a byte above 127.
    results = (b"*** Zelk 3.61 ***\n"
               b"Global parameter:\n" + b"-" * 80 + b"\n" + parameters + b"-" * 80 + b"\n"
               b"Results:\n" + b"-" * 80 + b"\n"
               b"model: M1\n")
    assert len(results) % 8 != 0
    write("results_padded.txt", results)
    write("results_padded.enc", encipher(RESULTS_FILE_KEY, plain_layout(b"Zelk pw 9", results)))

    whole = b"Total Result:  0.812  \n" + b"-" * 80 + b"\n"
    whole += b"#" * (-len(whole) % 8)
    whole += b"\n" * 8
    assert len(whole) % 8 == 0
    write("results_whole_blocks.txt", whole)
    write("results_whole_blocks.enc", encipher(RESULTS_FILE_KEY, plain_layout(b"r\xfcck", whole)))


if __name__ == "__main__":
    random_block_table()
    whole_files()
