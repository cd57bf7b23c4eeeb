// brevant-hocon FILE [PATH]: placeholder until the reader's tool is built.
int main() { return 2; }
