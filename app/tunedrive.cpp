// The headless game host. Filled in as the World lands.
int main() { return 0; }
