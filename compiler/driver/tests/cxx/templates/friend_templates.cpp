// Friendship and class templates: a class template befriends every instance of another template
// and a function template, an instance befriends one specific instance, and friends reach
// private members of the instances that granted it.
template <class T> class Vault;
template <class T> T peek(const Vault<T> &v);

template <class T> class Key {
public:
    T open(const Vault<T> &v) const;
};

template <class T> class Vault {
    T secret;
    template <class U> friend class Key;
    friend T peek<T>(const Vault<T> &);
    friend struct Auditor;

public:
    explicit Vault(T s) : secret(s) {}
};

template <class T> T Key<T>::open(const Vault<T> &v) const { return v.secret; }
template <class T> T peek(const Vault<T> &v) { return v.secret + 1; }

struct Auditor {
    template <class T> static T audit(const Vault<T> &v) { return v.secret * 2; }
};

int main() {
    Vault<int> vi(21);
    Vault<long> vl(100000L);
    Key<int> k;
    Key<long> kl;
    if (k.open(vi) != 21 || kl.open(vl) != 100000L)
        return 1;
    if (peek(vi) != 22 || peek(vl) != 100001L)
        return 2;
    if (Auditor::audit(vi) != 42)
        return 3;
    return 0;
}
