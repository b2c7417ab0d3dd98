// Interrupt masking around short register sequences (CLI / STI).
#pragma once

namespace velmira::platform {

void DisableInterrupts();
void EnableInterrupts();
void ResetInterrupts();

}  // namespace velmira::platform
