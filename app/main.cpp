#include "app/velmira.h"

int main(int argc, char** argv) {
  return RunVelmira(argc, argv);
}
