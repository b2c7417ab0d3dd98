#include "app/velmira.h"

#ifdef VELMIRA_HAVE_WINDOW
#include "platform/window/window.h"
constexpr WindowRunner kWindowRunner = RunInWindow;
#else
constexpr WindowRunner kWindowRunner = nullptr;
#endif

int main(int argc, char** argv) {
  return RunVelmira(argc, argv, kWindowRunner);
}
