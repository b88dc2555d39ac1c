/* String handling over char arrays: length, copy, compare, search and reversal by hand, words
   counted into a structure returned by value, and a fixed-size name kept in a structure. */
struct name {
    char text[12];
    int length;
};

struct counts {
    int words, letters, digits;
};

unsigned length(const char *s) {
    const char *p = s;
    while (*p)
        p++;
    return p - s;
}

char *copy(char *to, const char *from) {
    char *start = to;
    while ((*to++ = *from++) != 0)
        ;
    return start;
}

int compare(const char *a, const char *b) {
    while (*a && *a == *b)
        a++, b++;
    return (unsigned char)*a - (unsigned char)*b;
}

const char *search(const char *s, int c) {
    for (; *s; s++)
        if (*s == c)
            return s;
    return 0;
}

void reverse(char *s) {
    char *e = s + length(s);
    while (s < --e) {
        char t = *s;
        *s++ = *e;
        *e = t;
    }
}

struct counts count(const char *s) {
    struct counts c = {0, 0, 0};
    int inside = 0;
    for (; *s; s++) {
        int letter = (*s >= 'a' && *s <= 'z') || (*s >= 'A' && *s <= 'Z');
        int digit = *s >= '0' && *s <= '9';
        c.letters += letter;
        c.digits += digit;
        if ((letter || digit) && !inside)
            c.words++;
        inside = letter || digit;
    }
    return c;
}

struct name make_name(const char *s) {
    struct name n;
    copy(n.text, s);
    n.length = length(s);
    return n;
}

int main(void) {
    char buffer[32];
    struct name n = make_name("korvane"), m;
    struct counts c;
    if (length("") != 0 || length("hello") != 5)
        return 1;
    copy(buffer, "abc");
    if (compare(buffer, "abc") != 0 || compare("abd", buffer) <= 0 || compare("ab", "abc") >= 0)
        return 2;
    if (search(buffer, 'c') != buffer + 2 || search(buffer, 'z') != 0)
        return 3;
    reverse(buffer);
    if (compare(buffer, "cba") != 0)
        return 4;
    c = count("two words, 3 digits 42");
    if (c.words != 5 || c.digits != 3 || c.letters != 14)
        return 5;
    m = n;
    reverse(m.text);
    if (compare(m.text, "enavrok") != 0 || compare(n.text, "korvane") != 0 || m.length != 7)
        return 6;
    if (make_name("x").text[0] != 'x' || count("a b").words != 2)
        return 7;
    return 0;
}
