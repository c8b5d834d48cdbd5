#!/usr/bin/env python3
"""Prints a hashed entry for config/access.json (and the matching row of the
built-in table in core/accessstore.cpp) for a secret read from standard input.

    python3 tools/access_entry.py login.level2
    (type the secret, then Enter)

The secret is read without echo from a terminal and never written anywhere;
only a fresh random salt and the PBKDF2-SHA256 key derived from it are printed.
"""

import base64
import getpass
import hashlib
import json
import os
import sys

ITERATIONS = 50000   # keep in step with AccessStore's default for new entries
SALT_BYTES = 16
KEY_BYTES = 32


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: access_entry.py ENTRY_NAME  (the secret is read from standard input)")
    name = sys.argv[1]
    if sys.stdin.isatty():
        secret = getpass.getpass("secret for %s: " % name)
    else:
        secret = sys.stdin.readline().rstrip("\n")
    if not secret:
        sys.exit("an empty secret is refused")
    salt = os.urandom(SALT_BYTES)
    key = hashlib.pbkdf2_hmac("sha256", secret.encode("utf-8"), salt, ITERATIONS, KEY_BYTES)
    salt64 = base64.b64encode(salt).decode("ascii")
    key64 = base64.b64encode(key).decode("ascii")
    entry = {"kdf": "PBKDF2-SHA256", "iterations": ITERATIONS, "salt": salt64, "hash": key64}
    print("access.json entry:")
    print(json.dumps({name: entry}, indent=4))
    print("built-in table row:")
    print('    {"%s", %d, "%s", "%s"},' % (name, ITERATIONS, salt64, key64))


if __name__ == "__main__":
    main()
