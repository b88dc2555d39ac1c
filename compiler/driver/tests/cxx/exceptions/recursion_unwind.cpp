// A search by recursion that leaves through an exception when it finds its target: every frame
// between destroys its guard, and the depth and path come back in the exception object.
static int guards;

struct Guard {
    Guard() { ++guards; }
    ~Guard() { --guards; }
};

struct Found {
    int depth;
    int path;
};

static const int tree[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

static void search(int node, int target, int depth, int path) {
    if (node >= 15)
        return;
    Guard g;
    if (tree[node] == target) {
        Found f = {depth, path};
        throw f;
    }
    search(2 * node + 1, target, depth + 1, path * 2);
    search(2 * node + 2, target, depth + 1, path * 2 + 1);
}

static int find(int target) {
    try {
        search(0, target, 0, 1);
    } catch (Found f) {
        if (guards != 0)
            return -100;
        return f.depth * 100 + f.path;
    }
    return -1;
}

int main() {
    if (find(1) != 1)
        return 1;
    if (find(5) != 205)
        return 2;
    if (find(15) != 315)
        return 3;
    if (find(99) != -1)
        return 4;
    int sum = 0;
    for (int t = 1; t <= 15; ++t)
        sum += find(t) / 100;
    return sum == 0 + 2 * 1 + 4 * 2 + 8 * 3 && guards == 0 ? 0 : 5;
}
