// branchpage: converts a story drawing into an HTML page.
int main() { return 0; }
