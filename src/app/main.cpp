// main.cpp: the host's entry point (a stand-in until the machine and its back ends land).
int main() { return 0; }
