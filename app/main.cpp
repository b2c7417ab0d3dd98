#include "app/velmira.h"
#include "host/text/translation.h"

using namespace velmira::app;

#if defined(__SANITIZE_ADDRESS__)
// SDL opens D-Bus (for input methods) and by design never shuts the library
// down, which leaves libdbus's own allocation for a leak-checking build to
// report at exit; that leak is not ours, so the program's report leaves it out.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv) {
  velmira::host::StartTranslations();
  return RunVelmira(argc, argv);
}
