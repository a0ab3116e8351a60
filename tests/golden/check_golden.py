#!/usr/bin/env python3
"""Checks the golden encrypted files against the file format, computed here from its description
alone (nothing of the program is used): python3 check_golden.py [KEY_FILE]

An encrypted file is a 20-byte header and the body. The header: "~TARV", 0x1A, the plain file's
extension in three bytes (lower-cased and padded with 0x00; three spaces when the name has none or
one longer than three characters), 0x00, the signature as four lower-case hexadecimal digits, six
0x00 bytes. Body byte k is plain byte k XOR (password byte k mod L XOR key file byte k mod 1000),
low 8 bits. The signature is CRC-16/ARC over the body as stored, then over the password's bytes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# plain name, encrypted name, password bytes (Windows-1252), extension bytes in the header
CASES = [
    ("NOTE.TXT", "NOTE.TX!", b"secret1", b"txt"),
    ("INDEX.HTML", "INDEX.HTML!", b"caf\xe9 au lait", b"   "),
    ("README", "README.__!", b"Golden Key, forty characters long: 40 ch", b"   "),
    # Three characters, five bytes of UTF-8: a long extension for the program that counts bytes.
    ("DATA.\u00c9T\u00c9", "DATA.\u00c9T\u00c9!", b"secret1", b"   "),
    # Extensions stored in Windows-1252, as the format makes them on Windows.
    ("SUMMER", "SUMMER.\u00c9T!", b"secret1", b"\xc9t\xc9"),
    ("PRICE", "PRICE.__!", b"secret1", b"\x80\x00\x00"),
]


def crc16_arc(data, crc=0):
    # Bit by bit: reflected polynomial 0xA001, register starting at 0, no final inversion.
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def encrypt(plain, password, key, ext):
    body = bytes(b ^ ((password[k % 1000 % len(password)] ^ key[k % 1000]) & 0xFF)
                 for k, b in enumerate(plain))
    signature = b"%04x" % crc16_arc(password, crc16_arc(body))
    return b"~TARV\x1a" + ext + b"\x00" + signature + b"\x00" * 6 + body


def main():
    assert crc16_arc(b"123456789") == 0xBB3D, "CRC-16/ARC check value"
    key_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../../data/KEZMOR.DTA")
    with open(key_path, "rb") as f:
        key = f.read()[:1000]
    assert len(key) == 1000, "the key file holds 1000 bytes of key material"
    failures = 0
    for plain_name, encrypted_name, password, ext in CASES:
        assert 6 <= len(password) <= 40, "a password the program accepts"
        with open(os.path.join(HERE, plain_name), "rb") as f:
            plain = f.read()
        with open(os.path.join(HERE, encrypted_name), "rb") as f:
            stored = f.read()
        expected = encrypt(plain, password, key, ext)
        ok = stored == expected and len(stored) == len(plain) + 20
        # Decryption: the body combined again gives the plain bytes back.
        body = stored[20:]
        back = bytes(b ^ ((password[k % 1000 % len(password)] ^ key[k % 1000]) & 0xFF)
                     for k, b in enumerate(body))
        ok = ok and back == plain
        print(("ok    " if ok else "WRONG ") + encrypted_name)
        failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
