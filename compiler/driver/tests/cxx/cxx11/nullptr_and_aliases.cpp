// nullptr converts to every pointer and pointer to member and picks the pointer overload; type
// aliases with using name ordinary types, function pointer types and, as alias templates,
// families of types.
struct Node {
    int value;
    Node *next;
};

using Link = Node *;
using Visit = int (*)(const Node *);
template <class T> using Pair = T[2];
template <class T> using Ptr = T *;

static int which(int) { return 1; }
static int which(const char *) { return 2; }
static int sumList(Link head, Visit f) {
    int s = 0;
    for (Link p = head; p != nullptr; p = p->next)
        s += f(p);
    return s;
}
static int valueOf(const Node *n) { return n->value; }

int main() {
    Node c = {3, nullptr};
    Node b = {2, &c};
    Node a = {1, &b};
    if (sumList(&a, valueOf) != 6)
        return 1;
    if (which(nullptr) != 2 || which(0) != 1)
        return 2;
    int Node::*member = nullptr;
    if (member != nullptr)
        return 3;
    member = &Node::value;
    if (a.*member != 1)
        return 4;
    Pair<int> twins = {7, 8};
    Ptr<int> p = twins;
    if (p[1] != 8 || sizeof(Pair<char>) != 2)
        return 5;
    decltype(nullptr) none = nullptr;
    Ptr<Node> q = none;
    return q == nullptr ? 0 : 6;
}
