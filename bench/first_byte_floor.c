/* The floor of the door's first byte: a trivial C program that writes the bytes
   it is given (argument 1) to standard output at once, then reads standard input
   until the other end closes it, as a door would wait for its caller. */
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  char buffer[256];
  if (argc > 1) {
    ssize_t ignored = write(1, argv[1], strlen(argv[1]));
    (void)ignored;
  }
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  return 0;
}
