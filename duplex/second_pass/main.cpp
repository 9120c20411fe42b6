// KLDUPLEX: prints the second side of a manual-duplex job. Its command line
// is a language number and the path of the duplex spool file.
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LANGUAGE SPOOLFILE\n", argc > 0 ? argv[0] : "KLDUPLEX");
    return 2;
  }
  std::fprintf(stderr, "KLDUPLEX: the second pass is not built yet\n");
  return 1;
}
