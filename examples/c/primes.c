/* An example C program for kvcc: counts the primes below 200 with a sieve and returns the
   count (46) as the program's result, which kvrun gives as its exit code. */
static char composite[200];

static int sieve(int limit) {
    int count = 0;
    for (int i = 2; i < limit; i++) {
        if (composite[i])
            continue;
        count++;
        for (int j = i * i; j < limit; j += i)
            composite[j] = 1;
    }
    return count;
}

int main(void) {
    return sieve(200);
}
