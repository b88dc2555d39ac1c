// The C++ program of kvdbg's session test: the same weighing in a namespace, with an overload
// that takes a reference.
namespace weights {
int table[] = {1000003, 2000003, 3000005, 4000037};
int calls = 0;

// One word of the table, weighed: the count of calls so far comes off.
int weigh(int value, int factor) {
    int weighted = 0;
    weighted = value * factor;
    ++calls;
    return weighted - calls;
}

int weigh(int &value) {
    value = value + 1;
    return value;
}
} // namespace weights

int main() {
    int total = 0;
    for (int i = 0; i < 4; i++)
        total = total + weights::weigh(weights::table[i], 3);
    int extra = 5;
    weights::weigh(extra);
    return total % 1000;
}
