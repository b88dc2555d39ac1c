// Exceptions inside loops: break, continue and return out of a try block and out of a handler
// leave the try block's state behind, so that later throws in the same function are caught by
// the right handler and objects are destroyed once.
static int live;

struct Item {
    Item() { ++live; }
    ~Item() { --live; }
};

static int scan(int n) {
    int caught = 0;
    for (int i = 0; i < n; ++i) {
        try {
            Item it;
            if (i % 3 == 0)
                continue;
            if (i == 7)
                break;
            throw i;
        } catch (int k) {
            caught += k;
            if (k == 5)
                continue;
        }
        caught += 100;
    }
    return caught;
}

static int early(int k) {
    try {
        Item it;
        if (k > 0)
            return k * 2;
        throw k;
    } catch (int) {
        return -1;
    }
}

int main() {
    int r = scan(10);
    if (r != (1 + 100) + (2 + 100) + 4 + 100 + 5)
        return 1;
    if (live != 0)
        return 2;
    if (early(3) != 6 || early(0) != -1 || live != 0)
        return 3;
    int after = 0;
    try {
        throw 9;
    } catch (int k) {
        after = k;
    }
    return after == 9 ? 0 : 4;
}
