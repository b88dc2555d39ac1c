#!/usr/bin/env python3
"""Generates the inputs that scripts/bench measures the kit on, so that no large file lives in
the repository: object files for the librarian, C sources for the preprocessor and a C program
and objects whose debugging information the dumper reads.

Every generator is deterministic: the same arguments give the same bytes."""

import os
import subprocess
import sys


def objects(count, directory):
    """COUNT ELF32 objects m00000.o ... each defining its own function and variable.

    One object is compiled by gcc -m32; the others are copies with the numbered names patched in
    place (the names keep their length, so the layout of every copy is the same)."""
    os.makedirs(directory, exist_ok=True)
    seed_c = os.path.join(directory, "kvb00000.c")
    seed_o = os.path.join(directory, "seed.o")
    with open(seed_c, "w") as out:
        out.write("int kvv00000[16] = {1};\n"
                  "int kvf00000(int a) { int s = 0; for (int i = 0; i < a; ++i) "
                  "s += kvv00000[i & 15] * i; return s; }\n")
    subprocess.run(["gcc", "-m32", "-O1", "-fno-pic", "-c", "-o", seed_o, seed_c], check=True)
    seed = open(seed_o, "rb").read()
    for n in range(count):
        tag = b"%05d" % n
        data = seed.replace(b"kvv00000", b"kvv" + tag).replace(b"kvf00000", b"kvf" + tag)
        data = data.replace(b"kvb00000", b"kvb" + tag)
        with open(os.path.join(directory, "m%05d.o" % n), "wb") as out:
            out.write(data)
    os.remove(seed_c)
    os.remove(seed_o)


def function_text(n):
    """One ordinary C function of about 600 bytes: declarations, a loop, a switch, strings."""
    return (f"/* function {n}: sums a table with a twist */\n"
            f"static int table_{n}[8] = {{ {n % 97}, 2, 3, 5, 7, 11, 13, 0x{n:x} }};\n"
            f"int compute_{n}(int count, const char *name, double scale)\n"
            f"{{\n"
            f"    int total = 0, index;\n"
            f"    double weight = scale * 1.5e-3 + {n}.25;\n"
            f"    for (index = 0; index < count && index < 8; ++index) {{\n"
            f"        total += table_{n}[index] * (index << 2) - (total >> 1);\n"
            f"        if (name != 0 && name[index] == 'x')\n"
            f"            total ^= 0x5a5a;\n"
            f"    }}\n"
            f"    switch (total & 3) {{\n"
            f"    case 0: total += (int)weight; break;\n"
            f"    case 1: total -= {n} % 17; break;\n"
            f"    default: total = total * 3 + 1; break;\n"
            f"    }}\n"
            f"    // a line comment that the preprocessor drops\n"
            f"    return total + (int)sizeof(\"compute_{n}: done\\n\");\n"
            f"}}\n\n")


def plain(path, functions):
    """Plain C without a directive: FUNCTIONS functions."""
    with open(path, "w") as out:
        for n in range(functions):
            out.write(function_text(n))


def headers(path, count):
    """A file that includes COUNT generated headers, each guarded, with declarations, a few
    object-like and function-like macros and conditionals, then uses them."""
    directory = os.path.join(os.path.dirname(path), "include")
    os.makedirs(directory, exist_ok=True)
    with open(path, "w") as main:
        for h in range(count):
            with open(os.path.join(directory, f"h{h}.h"), "w") as out:
                out.write(f"#ifndef H{h}_H\n#define H{h}_H\n")
                if h > 0:
                    out.write(f"#include \"h{h - 1}.h\"\n")
                out.write(f"#define H{h}_LIMIT ({h} * 4 + 1)\n"
                          f"#define H{h}_MAX(a, b) ((a) > (b) ? (a) : (b))\n"
                          f"#if defined(H{h}_LIMIT) && H{h}_LIMIT > 10\n"
                          f"#define H{h}_BIG 1\n#else\n#define H{h}_BIG 0\n#endif\n")
                for d in range(40):
                    out.write(f"typedef struct h{h}_s{d} {{ int a; long b[H{h}_LIMIT]; "
                              f"const char *name; }} h{h}_t{d};\n"
                              f"extern int h{h}_get{d}(h{h}_t{d} *item, int key);\n")
                out.write("#endif\n")
            main.write(f"#include \"h{h}.h\"\n")
        for h in range(count):
            main.write(f"int use{h}(int x) {{ return H{h}_MAX(x, H{h}_LIMIT) + H{h}_BIG; }}\n")
        for n in range(count * 20):
            main.write(function_text(n))


# Guarded system headers that kvcpp reads as C without further options.
SYSTEM_HEADERS = [
    "stdio.h", "stdlib.h", "math.h", "pthread.h", "string.h", "strings.h", "ctype.h", "errno.h",
    "limits.h", "stddef.h", "stdint.h", "stdarg.h", "stdbool.h", "signal.h", "setjmp.h", "time.h",
    "locale.h", "float.h", "inttypes.h", "wchar.h", "wctype.h", "fcntl.h", "unistd.h", "dirent.h",
    "sched.h", "sys/types.h", "sys/stat.h", "sys/time.h", "sys/wait.h", "sys/mman.h", "poll.h",
    "termios.h", "fenv.h", "complex.h", "iso646.h", "search.h"]


def repeated(path, rounds):
    """A file that includes the same 36 system headers ROUNDS times in a row, then uses them."""
    with open(path, "w") as out:
        for _ in range(rounds):
            for header in SYSTEM_HEADERS:
                out.write(f"#include <{header}>\n")
        out.write("int main(void) { printf(\"%d\\n\", (int)strlen(\"x\")); return 0; }\n")


def guarded(path, rounds):
    """A file that includes 36 generated headers of 400 lines each, every one behind its include
    guard, ROUNDS times in a row as quoted includes found through -I"include-guarded", then uses
    them."""
    directory = os.path.join(os.path.dirname(path), "include-guarded")
    os.makedirs(directory, exist_ok=True)
    for h in range(36):
        with open(os.path.join(directory, f"g{h}.h"), "w") as out:
            out.write(f"/* generated header {h} */\n#ifndef G{h}_H\n#define G{h}_H\n")
            for d in range(198):
                out.write(f"typedef struct g{h}_s{d} {{ int a; long b[{d + 1}]; }} g{h}_t{d};\n"
                          f"extern int g{h}_get{d}(g{h}_t{d} *item, int key);\n")
            out.write("#endif\n")
    with open(path, "w") as out:
        for _ in range(rounds):
            for h in range(36):
                out.write(f"#include \"g{h}.h\"\n")
        out.write("int main(void) { return g0_get0(0, 0); }\n")


# The guard spellings of small headers, one per header in turn: plain, with comments around it,
# as #if !defined(...), with a value, with CRLF line ends.
GUARD_FORMS = [
    "#ifndef {m}\n#define {m}\n{body}#endif\n",
    "/* header {h} */\n#ifndef {m}\n#define {m}\n{body}#endif /* {m} */\n",
    "#if !defined({m})\n#define {m}\n{body}#endif\n",
    "// header {h}\n#ifndef {m}\n#define {m} 1\n{body}#endif // {m}\n",
    "#ifndef {m}\r\n#define {m}\r\n{body}#endif\r\n"]


def guarded_small(path, rounds):
    """A file that includes 36 small generated headers of a few declarations each, behind include
    guards of the common spellings, ROUNDS times in a row as quoted includes found through
    -I"include-small": after the first round only the re-includes count."""
    directory = os.path.join(os.path.dirname(path), "include-small")
    os.makedirs(directory, exist_ok=True)
    for h in range(36):
        form = GUARD_FORMS[h % len(GUARD_FORMS)]
        end = "\r\n" if form.endswith("\r\n") else "\n"
        body = (f"typedef struct s{h} {{ int a; }} s{h}_t;{end}"
                f"extern int s{h}_get(s{h}_t *item, int key);{end}")
        with open(os.path.join(directory, f"s{h}.h"), "w", newline="") as out:
            out.write(form.format(m=f"S{h}_H", h=h, body=body))
    with open(path, "w") as out:
        for _ in range(rounds):
            for h in range(36):
                out.write(f"#include \"s{h}.h\"\n")
        out.write("int main(void) { return s0_get(0, 0); }\n")


def redefine(path, rounds):
    """ROUNDS rounds of #undef M and #define M(x) with a body of about 200 tokens, M used in
    every hundredth round."""
    body = " + ".join(f"(x * {i} - y{i})" for i in range(32))
    with open(path, "w") as out:
        for r in range(rounds):
            out.write(f"#undef M\n#define M(x) ({body})\n")
            if r % 100 == 0:
                out.write(f"int v{r} = M({r});\n")


def macros(path, functions):
    """A macro-heavy file: every function body is built from nested function-like macros."""
    with open(path, "w") as out:
        out.write("#define SQ(x) ((x) * (x))\n#define ADD(a, b) ((a) + (b))\n"
                  "#define MIX(a, b, c) ADD(SQ(a), ADD(SQ(b), c))\n"
                  "#define CAT(a, b) a##b\n#define STR(x) #x\n"
                  "#define FN(n) int CAT(mixed_, n)(int p, int q)\n")
        for n in range(functions):
            out.write(f"FN({n}) {{ return MIX(p, q, {n}) + MIX(ADD(p, {n}), SQ(q), p) "
                      f"+ (int)sizeof(STR(n {n})); }}\n")


def dwarf(path, units, functions):
    """A linked ELF32 program with DWARF from UNITS generated sources of FUNCTIONS functions
    each, every function with structured locals and parameters."""
    directory = os.path.dirname(path)
    sources = []
    for u in range(units):
        source = os.path.join(directory, f"unit{u}.c")
        with open(source, "w") as out:
            out.write(f"struct point{u} {{ int x, y; double w; char tag[8]; }};\n"
                      f"typedef struct point{u} point{u}_t;\n"
                      f"enum colour{u} {{ RED{u}, GREEN{u}, BLUE{u} }};\n"
                      f"union word{u} {{ int i; float f; unsigned char b[4]; }};\n")
            for f in range(functions):
                out.write(f"int u{u}_f{f}(point{u}_t *p, int n, enum colour{u} c)\n{{\n"
                          f"    union word{u} w; int i, s = 0;\n"
                          f"    struct {{ short lo, hi; }} pair = {{ 1, 2 }};\n"
                          f"    for (i = 0; i < n; ++i) {{ int t = p[i].x * c; s += t; }}\n"
                          f"    w.i = s + pair.lo + pair.hi;\n"
                          f"    return w.b[0] + (int)p->w;\n}}\n")
            if u == 0:
                out.write("void _start(void) { for (;;) ; }\n")
        sources.append(source)
    # DWARF 2 as the kit's reader takes it, the units compiled side by side.
    objs = [source[:-2] + ".o" for source in sources]
    jobs = [subprocess.Popen(["gcc", "-m32", "-gdwarf-2", "-gstrict-dwarf", "-gno-as-loc-support",
                              "-O0", "-fno-pic", "-c", "-o", obj, source])
            for source, obj in zip(sources, objs)]
    if any(job.wait() != 0 for job in jobs):
        sys.exit("generate.py: gcc failed")
    subprocess.run(["ld", "-m", "elf_i386", "-e", "_start", "-o", path] + objs, check=True)


# The compilers of relocatable objects with DWARF 2: gcc for little-endian x86 (with the line
# program in DWARF 2 as the kit's reader takes it) and clang for big-endian ARM.
OBJECT_COMPILERS = {
    "gcc": ["gcc", "-m32", "-gdwarf-2", "-gstrict-dwarf", "-gno-as-loc-support", "-O0",
            "-fno-pic"],
    "clang-be": ["clang", "--target=armeb-linux-gnueabi", "-gdwarf-2", "-O0"],
}


def dwarf_object(path, functions, compiler):
    """A relocatable ELF32 object with DWARF from one generated source of FUNCTIONS functions,
    each with a structure, a typedef and an enumeration of its own; the debug sections keep
    their relocation sections."""
    source = path[:-2] + ".c"
    with open(source, "w") as out:
        for f in range(functions):
            out.write(f"struct s{f} {{ int x, y; double w; char tag[8]; struct s{f} *next; }};\n"
                      f"typedef struct s{f} s{f}_t;\n"
                      f"enum e{f} {{ A{f}, B{f}, C{f} }};\n"
                      f"int f{f}(s{f}_t *p, int n, enum e{f} c)\n{{\n"
                      f"    int i, s = 0; struct {{ short lo, hi; }} pair = {{ 1, 2 }};\n"
                      f"    for (i = 0; i < n; ++i) {{ int t = p[i].x * c; s += t; }}\n"
                      f"    return s + pair.lo + (int)p->w;\n}}\n")
    subprocess.run(OBJECT_COMPILERS[compiler] + ["-c", "-o", path, source], check=True)
    os.remove(source)


def main():
    kind, args = sys.argv[1], sys.argv[2:]
    if kind == "objects":
        objects(int(args[0]), args[1])
    elif kind == "plain":
        plain(args[0], int(args[1]))
    elif kind == "headers":
        headers(args[0], int(args[1]))
    elif kind == "guarded":
        guarded(args[0], int(args[1]))
    elif kind == "guarded-small":
        guarded_small(args[0], int(args[1]))
    elif kind == "repeated":
        repeated(args[0], int(args[1]))
    elif kind == "redefine":
        redefine(args[0], int(args[1]))
    elif kind == "macros":
        macros(args[0], int(args[1]))
    elif kind == "dwarf":
        dwarf(args[0], int(args[1]), int(args[2]))
    elif kind == "dwarf-object":
        dwarf_object(args[0], int(args[1]), args[2])
    else:
        sys.exit(f"generate.py: unknown kind {kind}")


if __name__ == "__main__":
    main()
