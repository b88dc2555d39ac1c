// Access from member functions and lambdas: a private member reached through a chain that
// starts at another object (o->p_->v_, o.p_->v_) or at this written out, and a lambda in a member
// function using the class's private members through the captured this, through another object
// of the class and as a private static member, in const and non-const member functions.
template <class F> int apply(F f) { return f(); }

struct Inner {
    int v_;
};

class Node {
    Inner *p_;
    int own_;
    static int count_;

public:
    Node(Inner *p, int own) : p_(p), own_(own) {}
    int viaPointer(const Node *o) const { return o->p_->v_; }
    int viaObject(const Node &o) const { return o.p_->v_ + o.own_; }
    int viaThis() const { return this->p_->v_ + (*this).own_; }
    int lambdaThis() const {
        return apply([this]() { return p_->v_ + own_; });
    }
    int lambdaOther(const Node &o) {
        return apply([&o]() { return o.p_->v_ + o.own_; });
    }
    int lambdaStatic() const {
        return apply([]() { return ++count_; });
    }
    int lambdaNested() {
        return apply([this]() { return apply([this]() { return this->p_->v_ * own_; }); });
    }
    void lambdaWrites(int by) {
        apply([this, by]() { return own_ += by; });
    }
    int own() const { return own_; }
};
int Node::count_ = 0;

int main() {
    Inner a = {5}, b = {7};
    Node n(&a, 2), m(&b, 3);
    if (n.viaPointer(&m) != 7)
        return 1;
    if (n.viaObject(m) != 10)
        return 2;
    if (n.viaThis() != 7)
        return 3;
    if (n.lambdaThis() != 7)
        return 4;
    if (n.lambdaOther(m) != 10)
        return 5;
    if (n.lambdaStatic() != 1 || m.lambdaStatic() != 2)
        return 6;
    if (m.lambdaNested() != 21)
        return 7;
    n.lambdaWrites(4);
    if (n.own() != 6)
        return 8;
    return 0;
}
