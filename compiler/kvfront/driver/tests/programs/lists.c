/* A linked list over a static pool of nodes: insertion in order, search, removal, reversal and
   a copy of the list's summary returned by value. */
struct node {
    int key;
    struct node *next;
};

struct summary {
    int count, smallest, largest;
    struct node *first;
};

static struct node pool[16];
/* Index of the next unused node. It only grows, so a node unlinked from a list is not handed out
   again. */
static int used;

static struct node *new_node(int key) {
    struct node *n = &pool[used++];
    n->key = key;
    n->next = 0;
    return n;
}

/* Links a new node before the first key that is not smaller, so an equal key goes ahead of those
   already present. The caller must keep the returned head, since the new node may be first. */
struct node *insert_sorted(struct node *head, int key) {
    /* Starting link at the local head pointer lets one store serve both the front and the middle
       of the list. */
    struct node *n = new_node(key), **link = &head;
    while (*link != 0 && (*link)->key < key)
        link = &(*link)->next;
    n->next = *link;
    *link = n;
    return head;
}

struct node *find(struct node *head, int key) {
    for (; head; head = head->next)
        if (head->key == key)
            return head;
    return 0;
}

/* Unlinks only the first match; an absent key or an empty list leaves the chain as it was. */
struct node *remove_key(struct node *head, int key) {
    struct node **link;
    for (link = &head; *link; link = &(*link)->next)
        if ((*link)->key == key) {
            *link = (*link)->next;
            /* After the last node is unlinked, *link is null, as when main removes 9, so the
               loop's step must not run. */
            break;
        }
    return head;
}

struct node *reverse(struct node *head) {
    struct node *done = 0;
    while (head) {
        /* The successor is saved first because the next line overwrites the only link to it. */
        struct node *next = head->next;
        head->next = done;
        done = head;
        head = next;
    }
    return done;
}

struct summary summarise(const struct node *head) {
    struct summary s = {0, 0, 0, 0};
    s.first = (struct node *)head;
    for (; head != 0; head = head->next) {
        /* The zero count makes the first node set both extremes; otherwise smallest would stay 0
           for positive keys. */
        if (s.count == 0 || head->key < s.smallest)
            s.smallest = head->key;
        if (s.count == 0 || head->key > s.largest)
            s.largest = head->key;
        s.count++;
    }
    return s;
}

int main(void) {
    static const int keys[] = {5, 3, 9, 1, 7};
    struct node *list = 0;
    struct summary before, after;
    unsigned i;
    for (i = 0; i < sizeof keys / sizeof keys[0]; i++)
        list = insert_sorted(list, keys[i]);
    if (list->key != 1 || list->next->key != 3 || find(list, 7) == 0 || find(list, 4) != 0)
        return 1;
    before = summarise(list);
    list = remove_key(list, 9);
    list = reverse(list);
    after = summarise(list);
    if (before.count != 5 || before.largest != 9 || before.first->key != 1)
        return 2;
    if (after.count != 4 || after.largest != 7 || after.first->key != 7 || after.smallest != 1)
        return 3;
    /* The list is now 7, 5, 3, 1, so the part starting at 3 has two nodes. */
    if (summarise(find(list, 3)).count != 2)
        return 4;
    return 0;
}
