// Lambdas in member functions capture this: they read and write the object's members and call
// its member functions, through [this], [=] and [&].
template <class F> int apply(F f, int x) { return f(x); }

struct Account {
    int balance;
    int fee;
    Account(int b) : balance(b), fee(1) {}
    int charged(int amount) const { return amount + fee; }
    int withdraw(int amount) {
        return apply([this](int a) { return balance -= charged(a); }, amount);
    }
    int preview(int amount) {
        return apply([=](int a) { return balance - charged(a); }, amount);
    }
    void raiseFee(int by) {
        apply([&](int k) { return fee += k * by; }, 2);
    }
};

int main() {
    Account acc(100);
    if (acc.withdraw(10) != 89)
        return 1;
    if (acc.preview(20) != 68 || acc.balance != 89)
        return 2;
    acc.raiseFee(3);
    if (acc.fee != 7)
        return 3;
    if (acc.withdraw(2) != 80)
        return 4;
    return 0;
}
