// The room server host.
int main() {
    return 0;
}
