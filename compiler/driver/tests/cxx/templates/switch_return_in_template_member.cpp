// A return from a case block of a switch nested in a block of a class template's member
// destroys every object alive at that point, inner first.
static int dtors, order[8];

struct Guard {
    int id;
    Guard(int i) : id(i) {}
    ~Guard() { order[dtors++] = id; }
};

template <class T> struct Machine {
    T state;
    int step(int k) {
        Guard outer(1);
        {
            Guard middle(2);
            switch (k) {
            case 0: {
                Guard inner(3);
                return 10;
            }
            case 1:
                return 11;
            default:
                break;
            }
        }
        return 12;
    }
};

int main() {
    Machine<int> m;
    if (m.step(0) != 10 || dtors != 3 || order[0] != 3 || order[1] != 2 || order[2] != 1)
        return 1;
    if (m.step(1) != 11 || dtors != 5 || order[3] != 2 || order[4] != 1)
        return 2;
    if (m.step(2) != 12 || dtors != 7 || order[5] != 2 || order[6] != 1)
        return 3;
    return 0;
}
