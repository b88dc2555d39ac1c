/* Structures: static tables with brace initialisers, linked records, member access through
   pointers, nested structures and arrays of structures, bit-fields and local objects. */
struct point {
    int x, y;
};

struct segment {
    struct point from, to;
    char name[4];
};

struct flags {
    unsigned ready : 1;
    unsigned level : 4;
    int count;
};

struct node {
    int value;
    struct node *next;
};

struct point corners[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
struct segment diagonal = {{1, 2}, {7, 10}, "ab"};
struct flags state = {1, 9, 3};
struct node chain[3];
struct point origin, *last = corners;

int perimeter(struct point *p, int n) {
    int i, sum = 0;
    for (i = 0; i < n; i++) {
        struct point *a = &p[i], *b = &p[(i + 1) % n];
        int dx = b->x - a->x, dy = b->y - a->y;
        sum += (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
    }
    return sum;
}

int total(struct node *list) {
    int sum = 0;
    for (; list != 0; list = list->next)
        sum += list->value;
    return sum;
}

int main(void) {
    struct segment s = {{3}, {5, 6}, "xy"};
    struct point copy = corners[2];
    static struct point saved = {8, 9};
    int i;
    if (perimeter(corners, 4) != 14)
        return 1;
    if (diagonal.to.y - diagonal.from.y != 8 || diagonal.name[1] != 'b' || diagonal.name[2])
        return 2;
    if (!state.ready || state.level != 9 || state.count != 3)
        return 3;
    state.level = state.level + 2;
    state.ready = 0;
    if (state.ready || state.level != 11 || state.count != 3)
        return 4;
    for (i = 0; i < 3; i++) {
        chain[i].value = i + 1;
        chain[i].next = i < 2 ? &chain[i + 1] : 0;
    }
    if (total(chain) != 6 || total(chain[1].next) != 3)
        return 5;
    if (s.from.x != 3 || s.from.y != 0 || s.to.y != 6 || s.name[0] != 'x' || s.name[3])
        return 6;
    if (copy.x != 4 || copy.y != 3 || saved.y != 9 || origin.x || last[3].y != 3)
        return 7;
    last = &saved;
    last->x += 1;
    if (saved.x != 9 || sizeof(struct segment) != sizeof s)
        return 8;
    return 0;
}
