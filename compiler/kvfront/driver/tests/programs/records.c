/* Records kept in a table: sorting structures by a key with swaps by assignment, a binary
   search, structures holding arrays of structures, nested unions, a struct returned through a
   pointer-returning lookup, static locals and recursion over a tree stored in an array. */
struct date {
    short year;
    unsigned char month, day;
};

struct person {
    char name[8];
    struct date born;
    int score;
};

struct team {
    struct person members[4];
    int count;
};

union value {
    struct {
        int low, high;
    } range;
    double real;
};

/* A strict comparison: equal dates give 0, so sort does not swap them and they keep their order. */
static int earlier(struct date a, struct date b) {
    if (a.year != b.year)
        return a.year < b.year;
    if (a.month != b.month)
        return a.month < b.month;
    return a.day < b.day;
}

static void sort(struct person *p, int n) {
    int i, j;
    /* Insertion sort: entries before i are already ordered, and entry i moves down past later
       dates. Testing j > 0 first keeps p[j - 1] inside the table. */
    for (i = 1; i < n; i++)
        for (j = i; j > 0 && earlier(p[j].born, p[j - 1].born); j--) {
            struct person t = p[j];
            p[j] = p[j - 1];
            p[j - 1] = t;
        }
}

/* Needs scores in ascending order over the n entries; returns an index, or -1 when the range
   becomes empty. */
static int find_score(const struct person *p, int n, int score) {
    int low = 0, high = n - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        if (p[mid].score == score)
            return mid;
        if (p[mid].score < score)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

/* Works on a copy of the team, so the caller must assign the result. A full team comes back
   unchanged. */
static struct team add(struct team t, struct person p) {
    if (t.count < 4)
        t.members[t.count++] = p;
    return t;
}

static struct person person(const char *name, int year, int month, int day, int score) {
    struct person p;
    int i = 0;
    /* Stopping at 7 characters leaves room in the eight-byte name for the terminator stored after
       the loop. */
    for (; name[i] && i < 7; i++)
        p.name[i] = name[i];
    p.name[i] = 0;
    p.born.year = year;
    p.born.month = month;
    p.born.day = day;
    p.score = score;
    return p;
}

static int counter(void) {
    static int calls;
    return ++calls;
}

/* The children of entry i are at 2i + 1 and 2i + 2; a zero entry or an index past the end is an
   empty subtree. */
static int depth(const int *tree, int at, int size) {
    int l, r;
    if (at >= size || tree[at] == 0)
        return 0;
    l = depth(tree, 2 * at + 1, size);
    r = depth(tree, 2 * at + 2, size);
    return 1 + (l > r ? l : r);
}

int main(void) {
    struct team t = {{{"", {0, 0, 0}, 0}}, 0};
    union value v;
    static const int tree[] = {1, 2, 3, 4, 0, 0, 7, 0, 0, 0, 0, 0, 0, 8};
    t = add(t, person("ada", 1990, 5, 2, 10));
    t = add(t, person("bob", 1985, 1, 9, 20));
    t = add(t, person("cyd", 1990, 5, 1, 30));
    /* The inner call fills the fourth place, so "eve" is dropped and "dee" stays last. */
    t = add(add(t, person("dee", 1970, 12, 31, 40)), person("eve", 2000, 1, 1, 50));
    if (t.count != 4 || t.members[3].name[0] != 'd')
        return 1;
    sort(t.members, t.count);
    if (t.members[0].score != 40 || t.members[1].score != 20 || t.members[2].name[0] != 'c')
        return 2;
    /* The table is ordered by birth date, not score. One entry is trivially ordered, and 99
       exceeds every score, so that search moves right until it ends. */
    if (find_score(t.members, 1, 40) != 0 || find_score(t.members, 4, 99) != -1)
        return 3;
    v.range.low = 3;
    v.range.high = 9;
    if (v.range.high - v.range.low != 6)
        return 4;
    v.real = 2.5;
    if (v.real * 2 != 5.0)
        return 5;
    counter();
    counter();
    if (counter() != 3)
        return 6;
    /* The longest path runs through indexes 0, 2, 6 and 13, giving depth 4. */
    if (depth(tree, 0, sizeof tree / sizeof tree[0]) != 4)
        return 7;
    return 0;
}
