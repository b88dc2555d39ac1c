// Function-like conversions to char16_t and char32_t, with an operand and value-initialised.
int main() {
    if (char16_t(65) != 65 || char32_t(0x10000) != 0x10000)
        return 1;
    if (char16_t() != 0 || char32_t() != 0)
        return 2;
    char32_t c = char32_t('x') + char16_t(1);
    return c == 'y' ? 0 : 3;
}
