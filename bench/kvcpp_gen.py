#!/usr/bin/env python3
"""Generates the C file on which scripts/bench measures kvcpp against gcc -S: many functions of
about twenty lines each, with a for loop around a switch of five cases, a while loop, calls of
the function before and of a shared helper, and a global table, to the number of lines asked.

Deterministic: the same arguments give the same bytes.
Usage: kvcpp_gen.py LINES OUTPUT"""

import sys


def function_text(n):
    callee = f"f{n - 1}(i, s & 7)" if n > 0 else "helper(i)"
    return (f"int f{n}(int a, int b) {{\n"
            f"    int s = {n % 13};\n"
            f"    int i;\n"
            f"    for (i = 0; i < a; i++) {{\n"
            f"        switch ((i + b) % 5) {{\n"
            f"        case 0: s += i * {n % 7 + 2}; break;\n"
            f"        case 1: s -= b; break;\n"
            f"        case 2: s ^= i << 2; break;\n"
            f"        case 3: s = s + {callee}; break;\n"
            f"        default: s += table[(i + {n}) & 15]; break;\n"
            f"        }}\n"
            f"    }}\n"
            f"    while (s > {1000 + n % 100}) {{\n"
            f"        s = s / 2 - a;\n"
            f"    }}\n"
            f"    if (s < 0) s = -s;\n"
            f"    return helper(s) + b;\n"
            f"}}\n"
            f"\n")


def generate(lines, path):
    head = ("int table[16] = {1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47};\n"
            "int helper(int x) { return x % 1000 + table[x & 15]; }\n"
            "\n")
    per_function = function_text(1).count("\n")
    count = max(1, (lines - head.count("\n")) // per_function)
    with open(path, "w") as out:
        out.write(head)
        for n in range(count):
            out.write(function_text(n))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: kvcpp_gen.py LINES OUTPUT")
    generate(int(sys.argv[1]), sys.argv[2])
