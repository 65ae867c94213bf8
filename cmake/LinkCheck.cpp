// The program of the link checks of the engine's rooms (CMakeLists.txt): it is built, never run.
int main() { return 0; }
