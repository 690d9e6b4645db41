// A program that only holds one library whole: it links when the library needs nothing beyond its links.

int main() {
    return 0;
}
